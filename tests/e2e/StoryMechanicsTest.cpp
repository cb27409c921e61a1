// The whole story uses every mechanic the game has: counted from the log of a
// whole game played by the walkthrough bot. A mechanic the player works (a
// crate carried, a fuse put in, a hiding place) counts when the bot acted on an
// object carrying it; one that plays by itself (a walker, a turning head, a
// fade) when a scene the bot played holds it.
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "platform/core/Component.h"
#include "platform/core/Log.h"
#include "platform/core/Reflection.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "support/RunGame.h"

namespace nw::test {
namespace {

void Visit(SceneObject* o, const std::function<void(SceneObject*)>& f) {
    f(o);
    for (SceneObject* c : o->Children()) Visit(c, f);
}

SceneObject* FindIn(const std::vector<SceneObject*>& roots, const std::string& reference) {
    const auto slash = reference.find('/');
    for (SceneObject* root : roots)
        if (root->Name() == reference.substr(0, slash))
            if (SceneObject* o = slash == std::string::npos ? root : root->Find(reference.substr(slash + 1))) return o;
    SceneObject* found = nullptr;
    for (SceneObject* root : roots)
        Visit(root, [&](SceneObject* o) {
            if (!found && o->Name() == reference) found = o;
        });
    return found;
}

TEST(StoryMechanics, AWholeGameUsesEveryMechanic) {
    std::string out;
    ASSERT_EQ(RunGame("--headless --scene Level_1 --autoplay", out), 0) << out;
    ASSERT_NE(out.find("Walkthrough complete: "), std::string::npos) << out;

    // The objects acted on, scene by scene.
    std::map<std::string, std::set<std::string>> acted;
    std::string scene;
    const std::regex header(R"(^Walkthrough (\w+)\.txt: \d+ goals, playing)");
    const std::regex act(R"(^Walkthrough goal \d+ \((?:\S+\.txt: )?line \d+: act (\S+)[^)]*\) met)");
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        std::smatch m;
        if (std::regex_search(line, m, header)) scene = m[1];
        else if (std::regex_search(line, m, act) && !scene.empty()) acted[scene].insert(m[1]);
    }
    ASSERT_EQ(acted.size(), 7u) << out;

    const std::set<std::string> worked = {"objPickup", "objItemPlacement", "objCrouch", "objCameraMove", "objTeleporter",
                                          "objRemoveable", "objEnabler", "Interactable_UnlockRemove"};
    const std::set<std::string> passive = {"Event_Teleport", "Event_SpawnAmmo", "Event_Animation", "EnemyGround",
                                           "EnemyWalker", "ZombieAnimated_Head", "Zombie_LookAtPlayer", "Circles",
                                           "LookAtPlayer", "FadeTo", "FadeTextAndPanel", "Eyes"};
    std::map<std::string, std::set<std::string>> usedIn;  // mechanic -> scenes
    for (const auto& [name, objects] : acted) {
        ScopedLogSink quiet([](std::string_view) {});
        World world({.contentDir = "", .headless = true});
        const SceneLoader::Result built = SceneLoader(world).Build(name);
        ASSERT_EQ(built.error, "") << name;
        for (SceneObject* root : built.roots)
            Visit(root, [&](SceneObject* o) {
                for (const auto& c : o->Components())
                    if (passive.count(c->Type().name)) usedIn[c->Type().name].insert(name);
            });
        for (const std::string& reference : objects)
            if (SceneObject* o = FindIn(built.roots, reference))
                for (const auto& c : o->Components())
                    if (worked.count(c->Type().name)) usedIn[c->Type().name].insert(name);
    }
    for (const auto* list : {&worked, &passive})
        for (const std::string& mechanic : *list)
            EXPECT_FALSE(usedIn[mechanic].empty()) << mechanic << " is used nowhere in the story the bot plays";
}

}  // namespace
}  // namespace nw::test
