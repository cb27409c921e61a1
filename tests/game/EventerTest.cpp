// Event triggers: the volume, gaze and stage gate, the order of firing, every
// event action, and the broken triggers' fallbacks.
#include <gtest/gtest.h>

#include <algorithm>

#include "InteractionFixture.h"
#include "equipment/Gun.h"
#include "platform/anim/LegacyAnimation.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/TextMesh.h"
#include "story/EventActions.h"
#include "story/Eventer.h"
#include "world/Markers.h"
#include "world/objDoor.h"

namespace nw::test {
namespace {

// Builds small scenes from JSON fragments, fires the triggers in them and checks what changed: the
// shared counter, the story stage, the log and the state of the objects. Most tests call Activate
// on a volume or gaze child directly, which stands in for a body entering or a camera looking; one
// test moves and turns the real player instead. Objects are looked up by path after the scene is
// loaded, and a pointer taken from one scene must not be used after the next load. Time moves on
// through Frames and Seconds, so a check placed before them sees the immediate effect and one
// placed after them sees the delayed effect.
class EventerTest : public InteractionFixture {
protected:
    // A trigger named `name` with these components after its Eventer (leading commas), and children.
    static std::string Trigger(const std::string& name, const std::string& eventerFields,
                               const std::string& components = "", const std::string& children = "",
                               Vec3 at = {0, 1, 30}) {
        // The text starts with a comma because it is appended to a list of objects that already
        // has entries. The Eventer comes first among the components, so whatever is passed in
        // `components` follows it in the order written, and `components` must bring its own
        // leading comma while `children` must not.
        return R"(, {"name": ")" + name + R"(", "position": [)" + std::to_string(at.x) + "," + std::to_string(at.y) +
               "," + std::to_string(at.z) + R"(], "components": [{"type": "Eventer")" +
               (eventerFields.empty() ? "" : ", " + eventerFields) + "}" + components + R"(], "children": [)" +
               children + "]}";
    }
    // Makes each firing add one to the Counter object, so a test can tell "did not fire" from
    // "fired once" and "fired twice".
    static constexpr const char* kCount = R"("_Action": [{"target": "Counter", "component": "Counter", "op": "Increment"}])";
    // A volume child 2 units wide around the trigger, and a gaze child far off to the side.
    static constexpr const char* kVolume =
        R"({"name": "Volume", "components": [{"type": "BoxCollider", "size": [2, 2, 2], "isTrigger": true}, {"type": "EventerCollision"}]})";
    // Placed 40 to the side so that the camera does not meet it by accident; tests that use it
    // call Activate by hand.
    static constexpr const char* kGaze =
        R"({"name": "Gaze", "tag": "EventRaycast", "position": [40, 0, 0], "components": [{"type": "BoxCollider", "size": [0.4, 0.4, 0.4]}, {"type": "EventerRaycast"}]})";

    // An object by path, active or not; null once destroyed.
    SceneObject* Any(const std::string& path) {
        // "Box/Count" splits into the root "Box" and the rest "Count". Without a slash, find gives
        // npos and substr(0, npos) is the whole name, so the root itself is returned.
        const std::size_t slash = path.find('/');
        for (SceneObject* root : world.Roots()) {
            // A root that is being destroyed counts as gone even while it is still listed, which
            // lets tests check removal by comparing with nullptr.
            if (root->IsDestroying() || root->Name() != path.substr(0, slash)) continue;
            // The first live root with the name decides the result; a second root of the same name
            // is not searched, so names in a test scene should be unique.
            return slash == std::string::npos ? root : root->Find(path.substr(slash + 1));
        }
        return nullptr;
    }
    // This and the two lookups below dereference the result of Any without a check, so the object,
    // and the child named Volume or Gaze, must exist.
    Eventer* Ev(const std::string& name) { return Any(name)->GetComponent<Eventer>(); }
    EventerCollision* Volume(const std::string& name) { return Any(name + "/Volume")->GetComponent<EventerCollision>(); }
    EventerRaycast* Gaze(const std::string& name) { return Any(name + "/Gaze")->GetComponent<EventerRaycast>(); }
    Gun* TheGun() { return PlayerObject()->GetComponentInChildren<Gun>(true); }
    // Gives the index of the first matching line, or the number of lines when there is none, so a
    // missing line ranks after all the real ones.
    std::size_t LineAt(const std::string& line) {
        const auto& lines = log.Lines();
        return static_cast<std::size_t>(std::find(lines.begin(), lines.end(), line) - lines.begin());
    }
};

// All three triggers live in one scene and raise the same counter, so `expected` runs on from case
// to case: 1 after V, 2 after G, 3 after VG.
TEST_F(EventerTest, TheGateNeedsEveryConditionTheTriggerHasAndFiresOnce) {
    struct Case {
        const char* name;
        bool volume, gaze;
    };
    const Case cases[] = {{"V", true, false}, {"G", false, true}, {"VG", true, true}};
    std::string scene;
    for (const Case& c : cases)
        scene += Trigger(c.name, kCount, "",
                         std::string(c.volume ? kVolume : "") + (c.volume && c.gaze ? ", " : "") + (c.gaze ? kGaze : ""));
    LoadGallery(scene);
    int expected = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The JSON sets neither flag; the trigger derives both from the kinds of children it has.
        EXPECT_EQ(Ev(c.name)->_UseCollision, c.volume);
        EXPECT_EQ(Ev(c.name)->_UseRaycast, c.gaze);
        if (c.volume) Volume(c.name)->Activate();
        if (c.volume && c.gaze) {
            EXPECT_EQ(Count(), expected) << "entering alone does not fire a trigger that also has a gaze target";
            // Leaving first matters: with the volume still active, the gaze would complete the
            // pair and the next check could not test looking alone.
            Volume(c.name)->Deactivate();
            Gaze(c.name)->Activate();
            EXPECT_EQ(Count(), expected) << "nor looking alone";
            Volume(c.name)->Activate();  // the second condition completes it
        } else if (c.gaze) {
            Gaze(c.name)->Activate();
        }
        EXPECT_EQ(Count(), ++expected);
        EXPECT_TRUE(Ev(c.name)->activated);
        EXPECT_TRUE(log.Contains(std::string("Event called ") + c.name + " Activated"));
        if (c.volume) {
            // Leaves and enters again before a frame has run, so the repeat is tried before the
            // check that the trigger has been hidden.
            Volume(c.name)->Deactivate();
            Volume(c.name)->Activate();
        }
        EXPECT_EQ(Count(), expected) << "never again";
    }
    Frames(2);
    for (const Case& c : cases) EXPECT_FALSE(Any(c.name)->ActiveSelf()) << c.name << " hides once fired";
}

// The volume is 2 deep around z = 4, so it spans z = 3 to 5. The player stands at 4 (inside), then
// 0 (outside), then 3.2 (just inside the near face), while the gaze target lies beyond the volume
// and can be seen from outside it.
TEST_F(EventerTest, TheRealBodyAndGazeFireATriggerThatNeedsBoth) {
    // The volume around the spot 4 ahead; the gaze target straight ahead of the camera from there.
    LoadGallery(Trigger("Both", kCount, "",
                        std::string(kVolume) +
                            R"(, {"name": "Gaze", "tag": "EventRaycast", "position": [0, 0.6, 4], "components": [{"type": "BoxCollider", "size": [0.4, 0.4, 0.4]}, {"type": "EventerRaycast"}]})",
                        {0, 1, 4}));
    // Turned away before being moved inside, so that only the volume condition is met in the first
    // step.
    Face(90);
    ThePlayer()->SetNewPosition({0, 0.9f, 4}, false);
    Seconds(0.3);
    EXPECT_TRUE(Volume("Both")->_Activated) << "the body is inside";
    EXPECT_EQ(Count(), 0) << "not looking yet";
    // Both the move out and the turn happen before time runs on, so there is no moment at which
    // the player is inside and looking.
    ThePlayer()->SetNewPosition({0, 0.9f, 0}, false);
    Face(0);
    Seconds(0.3);
    EXPECT_TRUE(Gaze("Both")->_Activated) << "looking from outside";
    EXPECT_EQ(Count(), 0);
    ThePlayer()->SetNewPosition({0, 0.9f, 3.2f}, false);
    Seconds(0.3);
    EXPECT_EQ(Count(), 1) << "inside and looking";
}

// The stage is compared when the volume is entered, not watched afterwards: reaching stage 3 while
// inside changes nothing until the player leaves and enters again.
TEST_F(EventerTest, TheStageGateWaitsForItsStageAndAStandingPlayerMustStepOutAndIn) {
    LoadGallery(Trigger("Gate", std::string(R"("atStage": 3, "goToNextStage": true, )") + kCount, "", kVolume));
    Man()->Stage = 2;
    Volume("Gate")->Activate();
    EXPECT_EQ(Count(), 0) << "wrong stage";
    Man()->Stage = 3;
    Frames(1);
    EXPECT_EQ(Count(), 0) << "standing inside when the stage arrives does not fire";
    Volume("Gate")->Deactivate();
    Volume("Gate")->Activate();
    EXPECT_EQ(Count(), 1);
    // goToNextStage adds one to the stage the trigger waited for, 3 to 4.
    EXPECT_EQ(Man()->Stage, 4);
}

// Stage 910 is the one defined in the stage fixtures, and its first step writes a log line.
// Starting from 909, that line must come before the trigger's own "Activated" line, which shows
// that the stage script's first step runs inside the firing, ahead of the actions.
TEST_F(EventerTest, TheNextStageStartsBeforeTheTriggersOwnActions) {
    LoadGallery(R"(, {"name": "Lamp"})" + Trigger("Next", R"("atStage": 909, "goToNextStage": true,
        "_Action": [{"target": "Counter", "component": "Counter", "op": "Increment"}])",
                        R"(, {"type": "Event_GameObject", "_State": false, "_GameObject": "Lamp"})", kVolume));
    Man()->Stage = 909;
    Volume("Next")->Activate();
    EXPECT_EQ(Man()->Stage, 910);
    ASSERT_TRUE(log.Contains("stage 910 runs"));
    EXPECT_LT(LineAt("stage 910 runs"), LineAt("Event called Next Activated"));
    EXPECT_EQ(Count(), 1);
    EXPECT_FALSE(Any("Lamp")->ActiveSelf()) << "then its actions";
}

// Stage 7 must become 12, not 8 from goToNextStage and not 13 from both: without atStage the flag
// has no effect and the GoToStage call alone sets the stage.
TEST_F(EventerTest, ACallListWithoutAStageFiresAtAnyStageAndMayJumpAnywhere) {
    LoadGallery(Trigger("Any", R"("goToNextStage": true,
        "_Action": [{"target": "Management", "component": "Management", "op": "GoToStage", "arg": 12}])",
                        "", kVolume));
    Man()->Stage = 7;
    Volume("Any")->Activate();
    EXPECT_EQ(Man()->Stage, 12) << "no gate; goToNextStage needs a stage, so only the call list moves the story";
}

// Loads a bare scene instead of the gallery, so there is no Management object. The two outcomes
// differ: the lone Eventer is destroyed and can no longer be found, while the sub-triggers without
// a parent trigger still exist but are inactive.
TEST_F(EventerTest, WithoutAGameManagerATriggerIsRemovedAndALoneSubTriggerSwitchesOff) {
    Load(R"({"objects": [
        {"name": "Lone", "components": [{"type": "Eventer"}]},
        {"name": "Orphan", "components": [{"type": "BoxCollider", "isTrigger": true}, {"type": "EventerCollision"}]},
        {"name": "Stare", "tag": "EventRaycast", "components": [{"type": "BoxCollider"}, {"type": "EventerRaycast"}]}]})");
    Frames(2);
    EXPECT_TRUE(log.Contains("Component Missing!"));
    EXPECT_EQ(Any("Lone"), nullptr);
    EXPECT_FALSE(Any("Orphan")->ActiveSelf());
    EXPECT_FALSE(Any("Stare")->ActiveSelf());
}

TEST_F(EventerTest, ATriggerWithASoundStaysUntilTheSoundHasFinished) {
    LoadGallery(Trigger("Sting", "",
                        R"(, {"type": "AudioSource"}, {"type": "Event_Audio", "_AudioClip": "StingerScare", "_Volume": 0.4})",
                        kVolume));
    const AudioSource* source = Any("Sting")->GetComponent<AudioSource>();
    // The action's volume is on the source before the trigger fires, so it is applied during setup
    // and not when the sound is played.
    EXPECT_FLOAT_EQ(source->volume, 0.4f);
    Volume("Sting")->Activate();
    EXPECT_TRUE(source->IsPlaying());
    // The clip lasts 3 s: at 2.8 s the trigger must still be active, since hiding it would cut the
    // sound, and at 3.2 s it must be hidden.
    Seconds(2.8);
    EXPECT_TRUE(Any("Sting")->ActiveSelf()) << "the 3 s stinger is still sounding";
    Seconds(0.4);
    EXPECT_FALSE(Any("Sting")->ActiveSelf());
}

// Nothing is activated here: the trigger has no AudioSource, and the missing component already
// removes it during setup, together with its counting action.
TEST_F(EventerTest, ASoundActionWithoutAnEmitterTakesItsTriggerAway) {
    LoadGallery(Trigger("Mute", kCount, R"(, {"type": "Event_Audio", "_AudioClip": "StingerScare"})", kVolume));
    EXPECT_TRUE(log.Contains("Component Missing!"));
    EXPECT_EQ(Any("Mute"), nullptr);
}

TEST_F(EventerTest, DoorActionsRunInComponentOrderAndCanCloseAndLockInOneGo) {
    const std::string door = R"(, {"name": "D", "position": [5, 0, 5], "components": [{"type": "Interactable"},
        {"type": "AudioSource"}, {"type": "objDoor"}]})";
    std::string doors;
    for (const char* n : {"D1", "D2", "D3"}) {
        std::string d = door;
        // The search includes the quotes, so it hits the name "D" and not the D in other words; 3
        // is the length of that quoted name.
        d.replace(d.find("\"D\""), 3, std::string("\"") + n + "\"");
        doors += d;
    }
    // The four actions cover open, close with lock, open with lock, and a null door, which must be
    // tolerated without disturbing the others.
    LoadGallery(doors + Trigger("Doors", "", R"(,
        {"type": "Event_Door", "_Door": "D1", "_Open": true},
        {"type": "Event_Door", "_Door": "D2", "_Open": false, "_Lock": true},
        {"type": "Event_Door", "_Door": "D3", "_Open": true, "_Lock": true},
        {"type": "Event_Door", "_Door": null, "_Open": true})", kVolume));
    objDoor* d1 = Any("D1")->GetComponent<objDoor>();
    objDoor* d2 = Any("D2")->GetComponent<objDoor>();
    objDoor* d3 = Any("D3")->GetComponent<objDoor>();
    Any("D1")->GetComponent<Interactable>()->locked = true;
    // D2 is opened first and given 2 s to finish, so that the later close is a real change from 1
    // (open) to 0 (closed).
    d2->OpenDoorManual();
    Seconds(2);
    ASSERT_EQ(d2->doorStatus, 1);
    Volume("Doors")->Activate();
    // No time has passed since firing: doorStatus changes as soon as the move begins, not when the
    // door has finished swinging.
    EXPECT_EQ(d1->doorStatus, 1) << "opened";
    EXPECT_FALSE(Any("D1")->GetComponent<Interactable>()->locked) << "and unlocked";
    EXPECT_EQ(d2->doorStatus, 0) << "closed";
    EXPECT_TRUE(Any("D2")->GetComponent<Interactable>()->locked) << "then locked";
    EXPECT_EQ(d3->doorStatus, 1) << "a lock does not stop the move";
    EXPECT_TRUE(Any("D3")->GetComponent<Interactable>()->locked);
}

TEST_F(EventerTest, SwitchAnimateAndPushActions) {
    LoadGallery(R"(, {"name": "Lamp", "active": false}, {"name": "Wall"}, {"name": "Lever"},
        {"name": "Vase", "position": [6, 0.3, 6], "rotation": [0, 90, 0],
         "components": [{"type": "BoxCollider", "size": [0.3, 0.3, 0.3]}]})" +
                Trigger("Acts", "", R"(,
        {"type": "Event_GameObject", "_GameObject": "Lamp"},
        {"type": "Event_GameObject", "_State": false, "_GameObject": "Wall"},
        {"type": "Event_Animation", "_AnimationObject": "Lever", "_AnimationClip": "LeverPull"},
        {"type": "Event_MoveObject", "_GameObject": "Vase", "_MovePower": 300, "_Direction": [0, 1, 0],
         "selectDirection": {"up": true, "forward": true}})",
                        kVolume));
    const Event_MoveObject* push = Any("Acts")->GetComponent<Event_MoveObject>();
    EXPECT_EQ(push->_Direction, Vec3(0, 1, 0)) << "up comes after forward and wins";
    LegacyAnimation* lever = Any("Lever")->GetComponent<LegacyAnimation>();
    // Lever is declared without components, so the player and its clip were put there by the
    // Event_Animation action, before any firing.
    ASSERT_NE(lever, nullptr) << "a clip player is added";
    EXPECT_TRUE(lever->HasClip("LeverPull"));
    const Vec3 vaseAt = Any("Vase")->transform.Position();
    Volume("Acts")->Activate();
    EXPECT_TRUE(Any("Lamp")->ActiveSelf());
    EXPECT_FALSE(Any("Wall")->ActiveSelf());
    EXPECT_TRUE(lever->IsPlaying("LeverPull"));
    // Vase is declared with a collider alone, so the push action has to supply the body it needs.
    ASSERT_NE(Any("Vase")->GetComponent<Rigidbody>(), nullptr);
    Seconds(0.15);
    EXPECT_GT(Any("Vase")->transform.Position().y, vaseAt.y + 0.05f) << "pushed up along its own axis";
}

// The crate is turned 90 degrees about y, so its local direction (0, 0, 1) points along world +x.
// It must therefore move away from x = 6 while z stays at 6; a push taken in world axes would do
// the opposite.
TEST_F(EventerTest, APushWithoutFlagsKeepsItsDirectionInTheObjectsOwnAxes) {
    LoadGallery(R"(, {"name": "Crate", "position": [6, 2, 6], "rotation": [0, 90, 0],
         "components": [{"type": "BoxCollider", "size": [0.3, 0.3, 0.3]}, {"type": "Rigidbody"}]})" +
                Trigger("Shove", "", R"(, {"type": "Event_MoveObject", "_GameObject": "Crate", "_MovePower": 200,
                        "_Direction": [0, 0, 1]})", kVolume));
    Volume("Shove")->Activate();
    Seconds(0.2);
    const Vec3 at = Any("Crate")->transform.Position();
    EXPECT_GT(at.x, 6.05f) << "its forward is world +x";
    EXPECT_NEAR(at.z, 6, 0.02f);
}

// The target is 16 rounds and the box holds the difference: 7 held gives 9, none held gives 16.
// With 16 or 20 held nothing is needed and the box stays hidden, never a negative amount. The
// texture follows the amount: 6 and 8 use the first, 9 and 14 the second, 15 and 16 the third, so
// the cases sit on both sides of each limit.
TEST_F(EventerTest, AnAmmunitionTriggerTopsTheGunUpToItsTarget) {
    struct Case {
        int held, shown;  // shown 0: the box is hidden
        const char* texture;
    };
    const Case cases[] = {{7, 9, "metal"}, {16, 0, ""}, {20, 0, ""}, {0, 16, "concrete"}, {10, 6, "planks"}, {2, 14, "metal"},
                          {1, 15, "concrete"}, {8, 8, "planks"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.held);
        // The scene is loaded anew for each case because a trigger fires once; the gun is
        // therefore also looked up again after loading.
        LoadGallery(R"(, {"name": "Box", "active": false, "components": [{"type": "MeshRenderer"}, {"type": "objAmmo"}],
            "children": [{"name": "Count", "components": [{"type": "TextMesh"}]}]})" +
                    Trigger("Ammo", "", R"(, {"type": "Event_SpawnAmmo", "_TargetAmmoBox": "Box",
                        "_TexAmmoBox1": "planks", "_TexAmmoBox2": "metal", "_TexAmmoBox3": "concrete"})",
                            kVolume));
        TheGun()->SetAmmo(c.held);
        Volume("Ammo")->Activate();
        EXPECT_EQ(Any("Box")->ActiveSelf(), c.shown > 0);
        if (c.shown > 0) {
            EXPECT_EQ(Any("Box")->GetComponent<objAmmo>()->_AmmunitionAmount, c.shown);
            EXPECT_EQ(Any("Box/Count")->GetComponent<TextMesh>()->text, std::to_string(c.shown));
            EXPECT_EQ(Any("Box")->GetComponent<MeshRenderer>()->texture, c.texture);
        }
    }
}

// Unlike the sound action without an emitter, this fallback leaves the object in place but
// inactive, so it can still be found.
TEST_F(EventerTest, AnAmmunitionTriggerWithoutItsBoxSwitchesOff) {
    LoadGallery(Trigger("NoBox", kCount, R"(, {"type": "Event_SpawnAmmo"})", kVolume));
    EXPECT_TRUE(log.Contains("AmmoBox target missing!"));
    EXPECT_FALSE(Any("NoBox")->ActiveSelf());
}

// The times add up from the firing: there at 0.15 s, still away at 4.05 s, back at 4.35 s,
// finished at 4.45 s. The trigger may not hide before the return is complete, because the teleport
// runs on its object.
TEST_F(EventerTest, ATimedTeleportBringsThePlayerBackAndTheTriggerWaitsForIt) {
    LoadGallery(R"(, {"name": "Away", "position": [20, 5, 20]})" +
                Trigger("Trip", "", R"(, {"type": "Event_Teleport", "_TargetTransform": "Away", "_StaticY": true, "Timer": 4},
                                       {"type": "Event_Teleport", "_TargetTransform": "Counter", "Timer": 0})",
                        kVolume));
    // Lets the player come to rest, so that `start` is a stable position to compare the return
    // with.
    Seconds(0.5);
    const Vec3 start = Position();
    const Event_Teleport* trip = Any("Trip")->GetComponent<Event_Teleport>();
    Volume("Trip")->Activate();
    EXPECT_TRUE(trip->_Active);
    Seconds(0.15);
    EXPECT_NEAR(Horizontal(Position(), {20, 0, 20}), 0, 0.05f) << "there after the first blink";
    // The target is at height 5, but _StaticY keeps the player's own height and takes just x and z
    // from it.
    EXPECT_NEAR(Position().y, start.y, 0.05f) << "at the player's own height";
    EXPECT_EQ(trip->_OriginalPosition, start);
    Seconds(3.9);
    EXPECT_TRUE(Any("Trip")->ActiveSelf());
    EXPECT_GT(Horizontal(Position(), start), 5) << "still away";
    Seconds(0.3);
    EXPECT_NEAR(Vec3::Distance(Position(), start), 0, 0.05f) << "back about 4.3 s after firing";
    EXPECT_TRUE(Any("Trip")->ActiveSelf()) << "the eyes are still opening";
    Seconds(0.1);
    EXPECT_FALSE(trip->_Active);
    Frames(2);
    EXPECT_FALSE(Any("Trip")->ActiveSelf());
    EXPECT_NEAR(Vec3::Distance(Position(), start), 0, 0.05f) << "the second teleport never ran";
}

// Calls Action directly instead of going through the volume, so that it can be called twice; the
// trigger's own fire-once rule would otherwise hide whether the teleport itself refuses the second
// call.
TEST_F(EventerTest, AnUntimedTeleportLeavesThePlayerThereAndIgnoresCallsWhileUnderWay) {
    LoadGallery(R"(, {"name": "Spot", "position": [-8, 0.9, 12]})" +
                Trigger("Jump", "", R"(, {"type": "Event_Teleport", "_TargetTransform": "Spot"})", kVolume));
    Event_Teleport* jump = Any("Jump")->GetComponent<Event_Teleport>();
    jump->Action();
    Frames(1);
    jump->Action();  // under way: ignored
    Seconds(0.3);
    EXPECT_FALSE(jump->_Active);
    EXPECT_NEAR(Horizontal(Position(), {-8, 0, 12}), 0, 0.05f);
}

// The switch has no Eventer. Pressing it runs both its own counting call and the event action
// beside it, and the action, given no _State, switches its object on.
TEST_F(EventerTest, AnInteractableRunsTheEventActionsOnItsObject) {
    LoadGallery(R"(, {"name": "Lamp", "active": false})" +
                Box("Switch", 1.0f, "", R"(, {"type": "Event_GameObject", "_GameObject": "Lamp"})"));
    Press();
    EXPECT_EQ(Count(), 1);
    EXPECT_TRUE(Any("Lamp")->ActiveSelf());
}

}  // namespace
}  // namespace nw::test
