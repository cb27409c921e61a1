// The stages of "Level_3" (the farmyard) and "Level_4" (the farmhouse): what each
// script has done at given times after it starts, in the shipped scenes.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "equipment/RightHand.h"
#include "platform/audio/AudioSource.h"
#include "platform/services/Analytics.h"
#include "settings/Management.h"
#include "settings/Settings.h"

namespace nw::test {
namespace {

// Read-only probes of the running scene, the log and the analytics file, from which the table of
// steps below builds its checks.
class FarmStagesTest : public GameFixture {
protected:
    // Tries the world's own lookup first, then a search of the whole tree, so a table entry can
    // give a bare name. A missing object, or one without an AudioSource, counts as not playing; a
    // silent check therefore proves something only beside a playing check of the same emitter in
    // the same case.
    bool Playing(const std::string& emitter) {
        SceneObject* o = world.Find(emitter);
        if (!o) o = FindDeep(emitter);
        AudioSource* a = o ? o->GetComponent<AudioSource>() : nullptr;
        return a && a->IsPlaying();
    }
    SceneObject* FindDeep(const std::string& name) {
        for (SceneObject* root : world.Roots())
            if (SceneObject* o = Deep(root, name)) return o;
        return nullptr;
    }
    // Tests the object itself before its children, so of several objects with one name the first
    // in depth-first order wins.
    static SceneObject* Deep(SceneObject* o, const std::string& name) {
        if (o->Name() == name) return o;
        for (SceneObject* c : o->Children())
            if (SceneObject* f = Deep(c, name)) return f;
        return nullptr;
    }
    // A missing hand reads as unarmed, but an object found at this path must carry a RightHand.
    bool Armed() {
        SceneObject* hand = Obj("Player/Body/UpperBody/RightArm/RightHand");
        return hand && hand->GetComponent<RightHand>()->armed;
    }
    bool Mentions(const std::string& part) const {
        for (const std::string& line : log.Lines())
            if (line.find(part) != std::string::npos) return true;
        return false;
    }
    // Closes the analytics before reading its file back, so a step that calls this belongs last in
    // its case. A file that can't be opened gives an empty text, and the search for the event then
    // fails.
    std::string Events() {
        Analytics::Close();
        std::ifstream in(dataDir / "analytics.jsonl");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

TEST_F(FarmStagesTest, EachStageDoesItsStepsAtItsTimes) {
    using Check = std::function<bool()>;
    // Steps must stand in ascending order of time, as the loop only moves forward; steps with
    // equal times are checked at the same moment.
    struct At {
        double seconds;  // after the stage started
        const char* what;
        Check holds;
    };
    struct Case {
        const char* scene;
        bool phone;  // started from the menu (a settings object with an ad service)
        int stage;   // an opening stage runs by itself; the others are set a frame in
        std::vector<At> steps;
    };
    // The inner lambda copies e because the parameter is gone once the factory returns; the
    // fixture itself outlives the table.
    const auto playing = [&](const char* e) { return [&, e] { return Playing(e); }; };
    const auto silent = [&](const char* e) { return [&, e] { return !Playing(e); }; };
    const auto scene = [&](const char* s) { return [&, s] { return world.ActiveSceneName() == s; }; };
    // Times that follow one another add up, and each sum is bracketed by two checks. Stage 11 with
    // an advert: 0.5 s and then 1 s put the car at 1.5 s, checked at 1.45 and 1.55. Stage 12: 1.2
    // s for the door and 1 s of fading give 2.2 s, checked at 2.15 and 2.3.
    const Case cases[] = {
        {"Level_3", false, 11,
         {{0.0, "no advert without an ad service: the yard's sound at once", playing("Outside")},
          {0.0, "no car yet", silent("Car")},
          {0.95, "the car 1 s in, not before", silent("Car")},
          {1.05, "the car", playing("Car")},
          {4.1, "the script is over; the stage stays", [&] { return world.FindWithTag<Management>("Management")->Stage == 11; }}}},
        {"Level_3", true, 11,
         {{0.0, "saved", [&] { return log.Contains("Saved!"); }},
          {0.0, "the advert asked for", [&] { return Mentions("Interstitial") || Mentions("No Ads possible") || log.Contains("AllowAds"); }},
          {0.45, "the yard waits for the advert's half second", silent("Outside")},
          {0.55, "then fades in", playing("Outside")},
          {1.45, "no car yet", silent("Car")},
          {1.55, "the car, 1 s after the yard", playing("Car")},
          {1.6, "the analytics event", [&] { return Events().find("\"Level_3\"") != std::string::npos; }}}},
        {"Level_3", false, 12,
         {{1.15, "the door waits 1.2 s", silent("OpenDoor")},
          {1.25, "the door opens", playing("OpenDoor")},
          {2.15, "the eyes close and the sound fades for 1 s", scene("Level_3")},
          {2.3, "then the farmhouse", scene("Level_4")}}},
        {"Level_4", true, 13,
         {{0.0, "saved", [&] { return log.Contains("Saved!"); }},
          {0.0, "the music", playing("Music1")},
          {0.95, "the door shuts 1 s in", silent("CloseDoor")},
          {1.05, "the door shuts", playing("CloseDoor")},
          {1.1, "the analytics event", [&] { return Events().find("\"Level_4\"") != std::string::npos; }}}},
        {"Level_4", false, 14,
         {{0.25, "the hand is not armed before 0.3 s", [&] { return !Armed(); }},
          {0.25, "the second music has not started", silent("Music2")},
          {0.35, "armed", [&] { return Armed(); }},
          {0.35, "the hunt music fades in", playing("Music2")},
          {2.25, "the first music still fading", playing("Music1")},
          {2.4, "and stopped 2 s after it was asked to", silent("Music1")}}},
        {"Level_4", false, 15, {{0.1, "a gate: the stage stays", [&] { return world.FindWithTag<Management>("Management")->Stage == 15; }}}},
        {"Level_4", false, 16, {{0.1, "a gate: the stage stays", [&] { return world.FindWithTag<Management>("Management")->Stage == 16; }}}},
        {"Level_4", false, 17,
         {{6.95, "seven seconds' pause", scene("Level_4")},
          {6.95, "no level change yet", [&] { return !Mentions("Level_5"); }},
          {8.1, "then the next level is loaded", [&] { return world.ActiveSceneName() == "Level_5" || Mentions("Level_5"); }}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.scene) + " stage " + std::to_string(c.stage) + (c.phone ? " (phone)" : ""));
        // Cleared before the load, so that "Saved!" can come only from this case and lines logged
        // while loading still count.
        log.Clear();
        if (c.phone) StartFromMenu(c.scene);
        else ASSERT_EQ(world.LoadSceneNow(c.scene), "");
        Frames(1);  // the opening stage's first steps run as the scene starts
        Management* manager = world.FindWithTag<Management>("Management");
        // Ends the whole test, not just this case, since no later step could run without a
        // manager.
        ASSERT_NE(manager, nullptr);
        // An opening stage is already under way here, one frame old. Any other stage is set by
        // hand once the opening one has had 5 s to finish, and the log is cleared again so its
        // messages can't satisfy a later check.
        if (manager->Stage != c.stage) {
            Seconds(5.0);  // the opening stage done with
            log.Clear();
            manager->GoToStage(c.stage);
        }
        double now = 0;
        for (const At& step : c.steps) {
            // Turns times since the stage's start into waits: steps at 0.95 and 1.05 advance 0.95
            // s and then 0.1 s.
            if (step.seconds > now) Seconds(step.seconds - now);
            now = std::max(now, step.seconds);
            EXPECT_TRUE(step.holds()) << "at " << step.seconds << " s: " << step.what;
        }
    }
}

}  // namespace
}  // namespace nw::test
