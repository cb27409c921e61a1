/*
 * Checks when component callbacks run, how objects are found, and how scenes replace one another.
 * Recorder components append "Object:Callback" lines to a shared journal, which the tests compare
 * as exact sequences, clearing it where earlier entries don't matter. Load and activation call
 * Awake and OnEnable at once, whereas Start, Update and the completion of Destroy need a frame to
 * run. The last fixture works on scene files in a directory and steps its own World, to cover
 * switches requested during a frame and loads in the background.
 */
#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

#include "TestComponents.h"
#include "support/WorldFixture.h"
#include "support/TestDir.h"

namespace nw::test {
namespace {

using ::testing::ElementsAre;

class LifecycleTest : public WorldFixture {
protected:
    // The journal outlives a single test, so entries left from the previous one would break the
    // exact sequences expected here.
    void SetUp() override { Journal().clear(); }
};

TEST_F(LifecycleTest, LoadedSceneAwakesEverythingBeforeAnyStartAndStartsBeforeUpdate) {
    Load(R"({"objects": [
        {"name": "A", "components": [{"type": "Recorder"}]},
        {"name": "B", "components": [{"type": "Recorder"}],
         "children": [{"name": "C", "components": [{"type": "Recorder"}]}]}
    ]})");
    // Loading alone triggers these, before a frame has run. Each object gets Awake and OnEnable
    // together, in document order with C after its parent B.
    EXPECT_THAT(Journal(), ElementsAre("A:Awake", "A:OnEnable", "B:Awake", "B:OnEnable", "C:Awake", "C:OnEnable"));
    Journal().clear();
    Frames(1);
    // All three Starts come before the first Update, so an Update may count on every loaded
    // component having started.
    EXPECT_THAT(Journal(), ElementsAre("A:Start", "B:Start", "C:Start", "A:Update", "B:Update", "C:Update"));
}

TEST_F(LifecycleTest, InactiveObjectWakesOnFirstActivation) {
    Load(R"({"objects": [{"name": "Off", "active": false, "components": [{"type": "Recorder"}]}]})");
    Frames(2);
    EXPECT_TRUE(Journal().empty());
    // Reached through Roots because Obj doesn't find inactive objects. SetActive wakes the
    // component inside the call; Start and Update wait for the next frame.
    world.Roots()[0]->SetActive(true);
    EXPECT_THAT(Journal(), ElementsAre("Off:Awake", "Off:OnEnable"));
    Frames(1);
    EXPECT_THAT(Journal(), ElementsAre("Off:Awake", "Off:OnEnable", "Off:Start", "Off:Update"));
}

TEST_F(LifecycleTest, DisabledComponentStartsWhenFirstEnabled) {
    Load(R"({"objects": [{"name": "X", "components": [{"type": "Recorder", "enabled": false}]}]})");
    Frames(2);
    // Awake depends on the object being active and not on the component's enabled flag. OnEnable
    // and Start are held back until the component is enabled.
    EXPECT_THAT(Journal(), ElementsAre("X:Awake"));
    auto* r = world.Roots()[0]->GetComponent<Recorder>();
    r->SetEnabled(true);
    Frames(1);
    EXPECT_THAT(Journal(), ElementsAre("X:Awake", "X:OnEnable", "X:Start", "X:Update"));
}

TEST_F(LifecycleTest, ComponentAddedAtRunTimeAwakesAtOnceAndStartsNextFrame) {
    SceneObject* o = world.CreateObject("Late");
    auto* r = o->AddComponent<Recorder>();
    // Awake and OnEnable have run by the time AddComponent returns, so a caller that sets fields
    // afterwards is too late for both, yet still ahead of Start.
    EXPECT_THAT(Journal(), ElementsAre("Late:Awake", "Late:OnEnable"));
    EXPECT_EQ(r->updates, 0);
    Frames(1);
    EXPECT_EQ(r->updates, 1);
}

TEST_F(LifecycleTest, DeactivatingCallsOnDisableDownTheTree) {
    Load(R"({"objects": [{"name": "P", "components": [{"type": "Recorder"}],
                          "children": [{"name": "Q", "components": [{"type": "Recorder"}]}]}]})");
    Journal().clear();
    SceneObject* p = Obj("P");
    p->SetActive(false);
    // The parent is told before its child. Q keeps its own active flag and is inactive just
    // through P, so the two queries below differ.
    EXPECT_THAT(Journal(), ElementsAre("P:OnDisable", "Q:OnDisable"));
    EXPECT_FALSE(p->Find("Q")->ActiveInHierarchy());
    EXPECT_TRUE(p->Find("Q")->ActiveSelf());
}

TEST_F(LifecycleTest, DestroyTakesEffectAtTheEndOfTheFrameAndEmptiesReferences) {
    Load(R"({"objects": [{"name": "P", "components": [{"type": "Recorder"}],
                          "children": [{"name": "Q", "components": [{"type": "Recorder"}]}]}]})");
    Frames(1);
    Journal().clear();
    SceneObject* p = Obj("P");
    // Refs are used since they turn empty when their target is destroyed; the raw pointer p must
    // not be used after the frame below.
    Ref<SceneObject> parentRef = p;
    Ref<SceneObject> childRef = p->Find("Q");
    Ref<Recorder> compRef = childRef->GetComponent<Recorder>();
    world.Destroy(p);
    EXPECT_TRUE(parentRef);  // still there during this frame
    EXPECT_TRUE(Journal().empty());
    Frames(1);
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(compRef);
    EXPECT_EQ(Obj("P"), nullptr);
    // Each object gets OnDisable directly followed by OnDestroy, parent before child. No Update is
    // logged between the Destroy call and these entries.
    EXPECT_THAT(Journal(), ElementsAre("P:OnDisable", "P:OnDestroy", "Q:OnDisable", "Q:OnDestroy"));
}

TEST_F(LifecycleTest, DestroyingAComponentLeavesTheObject) {
    SceneObject* o = world.CreateObject("O");
    auto* r = o->AddComponent<Recorder>();
    Ref<Recorder> ref = r;
    world.Destroy(r);
    // Lookup and lifetime part here: GetComponent skips the component right after Destroy, while
    // the Ref is expected to be empty once the frame has ended.
    EXPECT_EQ(o->GetComponent<Recorder>(), nullptr);  // counts as gone at once for lookups
    Frames(1);
    EXPECT_FALSE(ref);
    EXPECT_EQ(world.Find("O"), o);
}

TEST_F(LifecycleTest, FindsByNameTagPathAndTypeAmongActiveObjects) {
    Load(R"({"objects": [
        {"name": "Player", "tag": "Playr", "children": [
            {"name": "Body", "children": [{"name": "Head", "components": [{"type": "Recorder", "label": "head"}]}]}]},
        {"name": "Hidden", "tag": "Playr", "active": false, "components": [{"type": "Recorder", "label": "hidden"}]}
    ]})");
    EXPECT_EQ(world.FindWithTag("Playr"), Obj("Player"));
    // Hidden carries the same tag but is inactive, so it isn't counted.
    EXPECT_EQ(world.FindObjectsWithTag("Playr").size(), 1u);
    // A path and a bare name reach the same object, and the bare name finds it at any depth, here
    // two levels below Player.
    EXPECT_EQ(Obj("Player/Body/Head"), Obj("Head"));
    EXPECT_EQ(Obj("Player")->Find("Body/Head"), Obj("Head"));
    EXPECT_EQ(Obj("Player")->FindChild("Head"), nullptr);  // direct children only
    EXPECT_EQ(Obj("Hidden"), nullptr);
    EXPECT_EQ(world.FindObjectsOfType<Recorder>().size(), 1u);
    // Passing true includes inactive objects, which adds the Recorder on Hidden.
    EXPECT_EQ(world.FindObjectsOfType<Recorder>(true).size(), 2u);
    EXPECT_NE(Obj("Player")->GetComponentInChildren<Recorder>(), nullptr);
    // No ancestor of Head has a Recorder, so the search upward must begin with the object itself.
    EXPECT_NE(Obj("Head")->GetComponentInParent<Recorder>(), nullptr);
}

// Tag lookups are answered from lists gathered once per tag: every change that
// moves an object into or out of a tag must show at the next lookup.
TEST_F(LifecycleTest, TagLookupsFollowTagChangesNewObjectsDestructionAndActivation) {
    Load(R"({"objects": [{"name": "A", "tag": "Lamp"}, {"name": "B"}]})");
    // Asks the world anew on each call and joins the names, so one string shows both membership
    // and order: "AB" means A, then B.
    const auto names = [&] {
        std::string out;
        for (SceneObject* o : world.FindObjectsWithTag("Lamp")) out += o->Name();
        return out;
    };
    EXPECT_EQ(names(), "A");
    Obj("B")->SetTag("Lamp");
    EXPECT_EQ(names(), "AB");
    SceneObject* c = world.CreateObject("C");
    EXPECT_EQ(names(), "AB");  // untagged at birth
    c->SetTag("Lamp");
    EXPECT_EQ(names(), "ABC");  // in creation order
    // A keeps its tag but drops out of the lookup while inactive, which leaves B as the first
    // match for FindWithTag.
    Obj("A")->SetActive(false);
    EXPECT_EQ(names(), "BC");
    EXPECT_EQ(world.FindWithTag("Lamp"), Obj("B"));
    Obj("B")->SetTag("Untagged");
    EXPECT_EQ(world.FindWithTag("Lamp"), c);
    world.Destroy(c);
    // The destroyed C leaves the lists by the end of this frame. B was untagged and A is inactive,
    // so nothing matches afterwards.
    Frames(1);
    EXPECT_EQ(names(), "");
    EXPECT_EQ(world.FindWithTag("Lamp"), nullptr);
}

TEST_F(LifecycleTest, TypedTagLookupFindsTheComponentOnTheTaggedObjectOnly) {
    Load(R"({"objects": [
        {"name": "Hidden", "tag": "Settings", "active": false, "components": [{"type": "Recorder", "label": "hidden"}]},
        {"name": "Settings", "tag": "Settings", "components": [{"type": "Recorder", "label": "settings"}],
         "children": [{"name": "Child", "components": [{"type": "Stepper"}]}]},
        {"name": "Bare", "tag": "Management"}
    ]})");
    // An ASSERT, because the next line dereferences the result. Hidden comes first in the scene
    // with the same tag, so a lookup that ignored the active state would give the label "hidden".
    ASSERT_NE(world.FindWithTag<Recorder>("Settings"), nullptr);
    EXPECT_EQ(world.FindWithTag<Recorder>("Settings")->label, "settings");  // active objects only
    EXPECT_EQ(world.FindWithTag<Stepper>("Settings"), nullptr);             // not from its children
    EXPECT_EQ(world.FindWithTag<Recorder>("Management"), nullptr);          // tagged, but without one
    EXPECT_EQ(world.FindWithTag<Recorder>("Playr"), nullptr);               // no such tag
}

TEST_F(LifecycleTest, PersistentObjectsSurviveSceneLoads) {
    Load(R"({"objects": [{"name": "Settings", "persistent": true}, {"name": "Level"}]})", "First");
    Ref<SceneObject> settings = Obj("Settings");
    Ref<SceneObject> level = Obj("Level");
    // Replaces the scene within the call: Level is gone without a frame being run, while the
    // persistent Settings stays.
    Load(R"({"objects": [{"name": "Other"}]})", "Second");
    EXPECT_TRUE(settings);
    EXPECT_FALSE(level);
    EXPECT_EQ(world.ActiveSceneName(), "Second");
}

TEST_F(LifecycleTest, FixedStepRunsEveryFiftiethOfAGameSecond) {
    // Declared locally and added by its type, without an NW_COMPONENT block; no scene text names
    // it.
    struct Fixed : Component {
        int steps = 0;
        void FixedUpdate() override { ++steps; }
    };
    auto* f = world.CreateObject("F")->AddComponent<Fixed>();
    Seconds(1.0);
    // One step of slack, since the end of the run need not fall exactly on a step boundary.
    EXPECT_NEAR(f->steps, 50, 1);
    world.GetTime().timeScale = 0.5f;
    const int before = f->steps;
    // Seconds counts game time, so the time scale doesn't change the result: 0.5 times 50 steps
    // gives 25. Half an unscaled second at this speed would give about 12.
    Seconds(0.5);  // half a game second at half speed: 25 steps
    EXPECT_NEAR(f->steps - before, 25, 1);
}

}  // namespace
}  // namespace nw::test

namespace nw::test {
namespace {

// Stands apart from WorldFixture because switching by scene name needs real files below a content
// directory. Each test makes its own World on dir.
class SceneSwitchTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = OwnTestDir("scene_switch").string();
        std::filesystem::create_directories(dir + "/scenes");
        // Each stream is a temporary that closes at the end of its statement, so the files are
        // complete before a World reads them.
        std::ofstream(dir + "/scenes/A.json") << R"({"objects": [{"name": "InA", "components": [{"type": "Recorder"}]}]})";
        std::ofstream(dir + "/scenes/B.json") << R"({"objects": [{"name": "InB"}]})";
        std::ofstream(dir + "/scenes/Broken.json") << R"({"objects": [{"name": "X", "components": [{"type": "Nope"}]}]})";
    }
    std::string dir;
    LogCapture log;
};

TEST_F(SceneSwitchTest, LoadSceneReplacesTheSceneAtTheEndOfTheFrame) {
    World world({.contentDir = dir});
    // LoadSceneNow loads within the call and returns the error text, empty on success; LoadScene
    // below only queues the switch for the end of the next Step.
    ASSERT_EQ(world.LoadSceneNow("A"), "");
    world.Step(1 / 60.0f);
    world.LoadScene("B");
    EXPECT_NE(world.Find("InA"), nullptr);  // still this frame's scene
    world.Step(1 / 60.0f);
    EXPECT_EQ(world.Find("InA"), nullptr);
    EXPECT_NE(world.Find("InB"), nullptr);
    EXPECT_EQ(world.ActiveSceneName(), "B");

    world.LoadScene("Broken");
    // The unknown component type shows up when the queued load runs, so the failure is reported in
    // the log and not to the caller of LoadScene.
    world.Step(1 / 60.0f);
    EXPECT_EQ(world.ActiveSceneName(), "B");  // refused whole, B goes on
    EXPECT_TRUE(log.Contains("Broken.json: /X: unknown component type 'Nope'"));
}

TEST_F(SceneSwitchTest, BackgroundLoadReportsDoneAndCanBeHeldBeforeActivation) {
    World world({.contentDir = dir});
    ASSERT_EQ(world.LoadSceneNow("A"), "");
    auto op = world.LoadSceneAsync("B");
    // Holds the loaded scene back. Progress then stops at 0.9 and isDone stays false however many
    // steps pass, with A still running.
    op->allowSceneActivation = false;
    for (int i = 0; i < 10; ++i) world.Step(1 / 60.0f);
    EXPECT_FALSE(op->isDone);
    EXPECT_FLOAT_EQ(op->progress, 0.9f);
    EXPECT_EQ(world.ActiveSceneName(), "A");
    op->allowSceneActivation = true;
    // Releasing the hold changes nothing by itself; the switch and isDone follow in this step.
    world.Step(1 / 60.0f);
    EXPECT_TRUE(op->isDone);
    EXPECT_EQ(world.ActiveSceneName(), "B");

    auto bad = world.LoadSceneAsync("Missing");
    for (int i = 0; i < 3; ++i) world.Step(1 / 60.0f);
    // A failed load also ends with isDone true, so code that waits on it must look at error as
    // well. The active scene stays as it was.
    EXPECT_TRUE(bad->isDone);
    EXPECT_NE(bad->error, "");
    EXPECT_EQ(world.ActiveSceneName(), "B");
}

}  // namespace
}  // namespace nw::test
