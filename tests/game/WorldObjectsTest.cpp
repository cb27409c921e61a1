// Placements, the gun in the world, removable obstacles, enablers, movers,
// rings, objects that face the player, stage markers and sprite buttons; and
// the scenes refused for wiring them wrongly.
#include <gtest/gtest.h>

#include "InteractionFixture.h"
#include "platform/render/SpriteRenderer.h"
#include "world/Markers.h"
#include "world/Movers.h"
#include "world/objItem.h"
#include "world/objItemPlacement.h"
#include "world/objWeapon.h"

namespace nw::test {
namespace {

// Both helpers return JSON text that the tests splice into a scene string, so where a comma stands
// matters. Ahead gives a whole object that follows other objects, while CallTo gives a bare entry
// for a call list.
class WorldObjectsTest : public InteractionFixture {
protected:
    // An object straight ahead, 1 unit from the eye, with these components (a leading comma each).
    static std::string Ahead(const std::string& name, const std::string& components, const std::string& extra = "") {
        // The leading comma lets the result follow other objects, as in Item("Gem") + Ahead(...).
        // The components text lands after the MeshRenderer entry and extra after the closing
        // bracket, so text passed for either must bring its own leading comma or the scene is not
        // valid JSON.
        return R"(, {"name": ")" + name + R"(", "position": [0, 1.6, 1.2],
            "components": [{"type": "BoxCollider", "size": [0.4, 0.4, 0.4]}, {"type": "MeshRenderer"})" +
               components + "]" + extra + "}";
    }
    // One entry of a call list: the object, the component on it and the op to run. It carries no
    // brackets or commas, so the caller wraps it, as the tests do for actionEvent and myEvent.
    static std::string CallTo(const std::string& target, const std::string& component, const std::string& op) {
        return R"({"target": ")" + target + R"(", "component": ")" + component + R"(", "op": ")" + op + R"("})";
    }
};

// The item has to be in the tray before the press, because the pedestal names it through itemName
// and takes it from there.
TEST_F(WorldObjectsTest, APlacementTakesTheItemFromTheTrayAndGlidesItIntoPlace) {
    LoadGallery(Item("Gem") + Ahead("Pedestal", R"(, {"type": "Interactable", "itemName": "Gem"},
        {"type": "objItemPlacement", "placePosition": [0, 0.3, 0], "placeRotation": [0, 90, 0]})"));
    Obj("Gem")->GetComponent<objItem>()->Action();
    // The wait gives the pickup time to finish. The two asserts then confirm what the press relies
    // on: the gem is in the tray and the aim is on the pedestal.
    Seconds(3.0);
    ASSERT_NE(Tray()->FindChild("Gem"), nullptr);
    ASSERT_EQ(Engine()->target, "Pedestal");
    Press();
    // The path finds the gem only as a child of the pedestal, so this also proves it was moved out
    // of the tray.
    SceneObject* gem = Obj("Pedestal/Gem");
    ASSERT_NE(gem, nullptr);
    EXPECT_EQ(Tray()->ChildCount(), 0) << "the tray is free again";
    EXPECT_EQ(gem->Layer(), 0);
    EXPECT_EQ(gem->GetComponent<objItem>(), nullptr) << "no longer an item";
    EXPECT_EQ(Obj("Pedestal")->GetComponent<Interactable>(), nullptr) << "used once";
    const objItemPlacement* place = Obj("Pedestal")->GetComponent<objItemPlacement>();
    EXPECT_TRUE(place->_isLerping);
    // The duration comes from the distance, which keeps the speed at 1.7 units per second: a gem
    // starting 0.85 units away would take 0.5 s.
    EXPECT_NEAR(place->timeTakenDuringLerp, Vec3::Distance(place->_startPosition, {0, 0.3f, 0}) / 1.7f, 1e-4f);
    // The extra 0.1 s steps past the end of the glide, so the checks see the final pose and the
    // cleared flag.
    Seconds(place->timeTakenDuringLerp + 0.1);
    EXPECT_NEAR(Vec3::Distance(gem->transform.LocalPosition(), {0, 0.3f, 0}), 0, 1e-4f);
    EXPECT_NEAR(gem->transform.LocalEulerAngles().y, 90, 0.01f);
    EXPECT_FALSE(place->_isLerping);
    // Looking away and back aims at the pedestal afresh, so the idle mark is not just left over
    // from before the press.
    Face(90);
    Face(0);
    Frames(2);
    EXPECT_EQ(Mark()->look, "idle") << "the placement is no longer an interactable";
}

// The same gun is loaded twice, first beside a gem that fills the tray and then alone, so the
// refusal and the pickup differ only in whether the tray is free.
TEST_F(WorldObjectsTest, TheGunGlidesIntoAnEmptyTrayOnlyAndLeavesWhenTheSceneSaysSo) {
    const std::string gun = Ahead("Revolver", R"(, {"type": "Interactable", "actionEvent": [)" +
                                                  CallTo("Revolver", "objWeapon", "Action") + R"(]},
        {"type": "objWeapon", "flytoPos": [0, 0, 0], "pickupRotation": [0, 180, 0]})");
    // An occupied tray: nothing happens.
    LoadGallery(Item("Gem") + gun);
    // Calling Action directly fills the tray without aiming at the gem, which leaves the press for
    // the revolver. One frame is enough: the gem need not have finished its glide for the tray to
    // count as taken.
    Obj("Gem")->GetComponent<objItem>()->Action();
    Frames(1);
    Press();
    ASSERT_NE(Obj("Revolver"), nullptr);
    // No parent means the gun still stands at the top of the scene and was not moved into the
    // tray.
    EXPECT_EQ(Obj("Revolver")->Parent(), nullptr);

    LoadGallery(gun);
    Press();
    SceneObject* revolver = Tray()->FindChild("Revolver");
    ASSERT_NE(revolver, nullptr);
    EXPECT_EQ(revolver->Layer(), 5);
    // Checked before any further time passes: the collider goes off when the glide starts, not
    // when it ends.
    EXPECT_FALSE(revolver->GetComponent<Collider>()->Enabled());
    Seconds(2.0);
    // flytoPos and pickupRotation are measured in the tray's space, hence the local position and
    // angles here.
    EXPECT_NEAR(revolver->transform.LocalPosition().Magnitude(), 0, 1e-4f);
    EXPECT_NEAR(revolver->transform.LocalEulerAngles().y, 180, 0.01f);

    // Leaving has two stages, checked apart: the tray is free within one frame, while the object
    // gets a further 0.6 s to disappear.
    revolver->GetComponent<objWeapon>()->DestroyThisItem();
    Frames(1);
    EXPECT_EQ(Tray()->ChildCount(), 0) << "out of the tray at once";
    Seconds(0.6);
    EXPECT_EQ(world.Find("Revolver"), nullptr);
}

TEST_F(WorldObjectsTest, ARemovableObstacleFallsThroughTheFloorAndVanishes) {
    // The body starts kinematic, so the half second before the press must not move it. Otherwise
    // the later fall would prove nothing about the action.
    LoadGallery(Ahead("Plank", R"(, {"type": "Rigidbody", "isKinematic": true},
        {"type": "Interactable", "actionEvent": [)" + CallTo("Plank", "objRemoveable", "Action") + R"(]},
        {"type": "objRemoveable"})"));
    Seconds(0.5);
    EXPECT_NEAR(Obj("Plank")->transform.Position().y, 1.6f, 1e-4f) << "kinematic until acted on";
    Press();
    // With gravity at 9.81, one second of free fall covers about 4.9 units, from 1.6 down to about
    // -3.3, well under the floor. The 0.6 s that follows brings the total to 1.6 s, just past the
    // switch-off at 1.5 s.
    Seconds(1.0);
    SceneObject* plank = world.Find("Plank");
    ASSERT_NE(plank, nullptr);
    EXPECT_LT(plank->transform.Position().y, 0.0f) << "its collider is off: through the floor";
    Seconds(0.6);
    EXPECT_EQ(world.Find("Plank"), nullptr) << "switched off after 1.5 s";
}

TEST_F(WorldObjectsTest, AnEnablerSwitchesItsTargetOnAndGoes) {
    // The lamp starts inactive, so finding it active after the press can only come from the
    // enabler.
    LoadGallery(R"(, {"name": "Lamp", "active": false})" +
                Ahead("Switch", R"(, {"type": "Interactable", "actionEvent": [)" +
                                    CallTo("Switch", "objEnabler", "Action") + R"(]},
        {"type": "objEnabler", "goToEnable": "Lamp"})"));
    Press();
    EXPECT_TRUE(world.Find("Lamp")->ActiveSelf());
    Frames(1);
    EXPECT_EQ(world.Find("Switch"), nullptr) << "without a sound it goes at once";
}

TEST_F(WorldObjectsTest, ComponentsMissingTheirPartsLogAndStandDown) {
    // A removable without a rigid body.
    LoadGallery(Ahead("Plank", R"(, {"type": "Interactable", "actionEvent": [)" +
                                   CallTo("Plank", "objRemoveable", "Action") + R"(]}, {"type": "objRemoveable"})"));
    // The message is expected from loading alone, before the press. The press then shows that the
    // action leaves the plank where it is.
    EXPECT_TRUE(log.Contains("Component is missing on Item!"));
    Press();
    Seconds(0.5);
    EXPECT_NEAR(Obj("Plank")->transform.Position().y, 1.6f, 1e-4f);
    // A gun and an enabler without a renderer.
    log.Clear();
    // These objects are written out by hand because Ahead would add a MeshRenderer, the very part
    // that has to be missing. Two components lack it, hence the count of 2.
    LoadGallery(R"(, {"name": "Lamp", "active": false}, {"name": "Revolver", "components": [{"type": "BoxCollider"}, {"type": "objWeapon"}]},
                     {"name": "Switch", "components": [{"type": "BoxCollider"}, {"type": "objEnabler", "goToEnable": "Lamp"}]})");
    EXPECT_EQ(log.Count("Renderer or Collider is missing on Item!"), 2);
    EXPECT_EQ(Obj("Revolver")->GetComponent<objWeapon>(), nullptr);
}

TEST_F(WorldObjectsTest, ScenesThatWireWorldObjectsWronglyAreRefusedNamingTheField) {
    // object is the JSON of a single scene object, and expected is a piece of the message that its
    // load must give.
    struct Case {
        std::string object, expected;
    };
    // The cases cover a missing sibling component, a reference left out, and a reference or item
    // name that matches nothing. The three pedestals go one step further each: no Interactable, an
    // Interactable without itemName, then an itemName no object bears.
    const Case cases[] = {
        {R"({"name": "Crate", "components": [{"type": "BoxCollider"}, {"type": "objPickup"}]})",
         "/Crate: objPickup: _Rigidbody"},
        {R"({"name": "Crate", "components": [{"type": "Rigidbody"}, {"type": "objPickup"}]})",
         "/Crate: objPickup: _Colliders"},
        {R"({"name": "Chair", "components": [{"type": "objCameraMove"}]})", "/Chair: objCameraMove: _CamTransform"},
        {R"({"name": "Chair", "components": [{"type": "objCameraMove", "_CamTransform": "Nowhere"}]})", "Nowhere"},
        {R"({"name": "Wardrobe", "components": [{"type": "objCrouch", "StandPosition": "Wardrobe"}]})",
         "/Wardrobe: objCrouch: CrouchPosition"},
        {R"({"name": "Switch", "components": [{"type": "objEnabler"}]})", "/Switch: objEnabler: goToEnable"},
        {R"({"name": "Pedestal", "components": [{"type": "objItemPlacement"}]})", "/Pedestal: objItemPlacement"},
        {R"({"name": "Pedestal", "components": [{"type": "Interactable"}, {"type": "objItemPlacement"}]})",
         "objItemPlacement: itemName"},
        {R"({"name": "Pedestal", "components": [{"type": "Interactable", "itemName": "Ghost"}, {"type": "objItemPlacement"}]})",
         "itemName 'Ghost' names no object"},
    };
    for (const Case& c : cases) {
        // The scene is loaded under the name Broken, so the error must name Broken.json as well as
        // the object and field.
        const std::string err = LoadError(R"({"objects": [)" + c.object + "]}", "Broken");
        EXPECT_NE(err.find("Broken.json"), std::string::npos) << err;
        EXPECT_NE(err.find(c.expected), std::string::npos) << c.object << "\n" << err;
    }
}

TEST_F(WorldObjectsTest, AMoverEndsExactlyAtItsTargetAndBackAtAnyFrameRate) {
    // The lift gate once stopped a frame's share short, so where it ended hung on the frame rate.
    for (const float fps : {60.0f, 10.0f, 7.0f}) {
        SCOPED_TRACE(fps);
        LoadGallery(R"(, {"name": "Shutter", "position": [1, 2, 3], "components": [{"type": "MoveTo", "_TargetPosition": [1, 2.3, 3], "time": 1.2}]})");
        MoveTo* mover = Obj("Shutter")->GetComponent<MoveTo>();
        mover->MoveToTargetPosition();
        // The cast drops part frames: at 7 fps, 4.2 becomes 4 frames, or 0.57 s of the 1.2 s move.
        // That is near the middle, and the bounds of 2.05 and 2.25 allow for the rounding.
        Frames(static_cast<int>(fps * 0.6f), 1.0f / fps);
        const float half = Obj("Shutter")->transform.LocalPosition().y;
        EXPECT_GT(half, 2.05f) << "still sliding, not there at once";
        EXPECT_LT(half, 2.25f);
        // At 7 fps this makes 11 frames in all, about 1.57 s, so the move has run out at every
        // rate tested.
        Frames(static_cast<int>(fps * 1.0f), 1.0f / fps);
        EXPECT_FLOAT_EQ(Obj("Shutter")->transform.LocalPosition().y, 2.3f);
        mover->MoveToOriginalPosition();
        // Rounding down leaves 10 frames at 7 fps, about 1.43 s, still longer than the 1.2 s the
        // way back takes.
        Frames(static_cast<int>(fps * 1.5f), 1.0f / fps);
        EXPECT_FLOAT_EQ(Obj("Shutter")->transform.LocalPosition().y, 2.0f);
    }
}

TEST_F(WorldObjectsTest, ARingPulsesEveryTimerSecondsGrowingAndFading) {
    // Latency 0 removes the wait before the first pulse, and Timer sets 5 s between pulses. Green
    // starts at 0.5 so that a fade touching the colour as well as the alpha would show.
    LoadGallery(R"(, {"name": "Ring", "components": [{"type": "SpriteRenderer", "color": [1, 0.5, 0, 1]},
                                                     {"type": "Circles", "Latency": 0, "Timer": 5}]})");
    SceneObject* ring = Obj("Ring");
    const SpriteRenderer* sprite = ring->GetComponent<SpriteRenderer>();
    Seconds(1.0);
    const float grown = ring->transform.LocalScale().x;
    EXPECT_GT(grown, 2.0f) << "the first pulse starts at once";
    EXPECT_LT(grown, 6.0f);
    EXPECT_LT(sprite->GetColor().a, 0.6f);
    EXPECT_FLOAT_EQ(sprite->GetColor().g, 0.5f) << "only the alpha fades";
    // This lands at 5.05 s, just after the second pulse begins, while the ring is still near its
    // starting size and almost opaque.
    Seconds(4.05);
    EXPECT_LT(ring->transform.LocalScale().x, 1.2f) << "snapped back at 5 s";
    EXPECT_GT(sprite->GetColor().a, 0.9f);
}

TEST_F(WorldObjectsTest, AnObjectThatFacesThePlayerTurnsOnlyAboutItsUpAxis) {
    LoadGallery(R"(, {"name": "Sign", "position": [3, 5, 3], "components": [{"type": "LookAtPlayer"}]})");
    // The sign must face the point x 0, z 0. From (3, 3) that direction is (-3, -3), which
    // normalises to -0.7071 on both axes, and the height of 5 plays no part.
    const Vec3 f = Obj("Sign")->transform.Forward();
    EXPECT_NEAR(f.y, 0, 1e-4f) << "it never tilts toward the player's height";
    EXPECT_NEAR(f.x, -0.7071f, 1e-3f);
    EXPECT_NEAR(f.z, -0.7071f, 1e-3f);
}

TEST_F(WorldObjectsTest, AStageMarkerAdvancesOrJumpsAndNeedsTheTaggedManager) {
    // Starting from stage 3, a nextStage of 0 means one step on, giving 4, while 12 is taken as
    // the stage itself.
    for (const auto& [next, expected] : {std::pair{0, 4}, std::pair{12, 12}}) {
        LoadGallery(Ahead("Altar", R"(, {"type": "Interactable", "actionEvent": [)" + CallTo("Altar", "objStage", "Action") +
                                       R"(]}, {"type": "objStage", "nextStage": )" + std::to_string(next) + "}"));
        Man()->Stage = 3;
        Press();
        EXPECT_EQ(Man()->Stage, expected) << next;
    }
    // The manager is found by its tag, whatever its name.
    log.Clear();
    // The name and the tag are split on purpose: here the tag is right and the name is not, and in
    // the next scene it is the other way round.
    LoadRoom(R"(, {"name": "Boss", "tag": "Management", "components": [{"type": "Management", "Stage": 0}]},
                  {"name": "Altar", "components": [{"type": "objStage"}]})");
    Frames(1);
    EXPECT_FALSE(log.Contains("Cant Find Management!"));
    EXPECT_NE(Obj("Altar")->GetComponent<objStage>(), nullptr);
    // Named "Management" but untagged: the marker removes itself.
    log.Clear();
    LoadRoom(R"(, {"name": "Management", "components": [{"type": "Management", "Stage": 0}]},
                  {"name": "Altar", "components": [{"type": "objStage"}]})");
    Frames(1);
    EXPECT_TRUE(log.Contains("Cant Find Management!"));
    EXPECT_EQ(Obj("Altar")->GetComponent<objStage>(), nullptr);
}

TEST_F(WorldObjectsTest, ASpriteButtonRunsItsOwnCallList) {
    // The press runs actionEvent, which calls Action on the button itself, and that in turn runs
    // myEvent on the counter.
    LoadGallery(Ahead("Button", R"(, {"type": "Interactable", "actionEvent": [)" + CallTo("Button", "objSpriteBtn", "Action") +
                                    R"(]}, {"type": "objSpriteBtn", "myEvent": [)" + CallTo("Counter", "Counter", "Increment") +
                                    "]}"));
    Press();
    // The second press shows the button is not used up, unlike the pedestal's interactable.
    Press();
    EXPECT_EQ(Count(), 2);
}

}  // namespace
}  // namespace nw::test
