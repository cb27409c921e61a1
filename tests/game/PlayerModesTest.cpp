// The look-at, carry and fixed-camera modes of the interaction engine, and the
// markers it acts on directly: hiding spots, teleporters, ammunition boxes.
#include <gtest/gtest.h>

#include "InteractionFixture.h"
#include "equipment/Gun.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/CameraComponent.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/PostEffectSettings.h"
#include "platform/render/SpriteRenderer.h"
#include "world/objPickup.h"

namespace nw::test {
namespace {

// Builds its scenes from JSON fragments that each start with a comma, so they can be joined freely
// and appended to the gallery's object list. The player looks along +z with the eye at about z
// 0.2, so objects at z 1.2 are one unit away.
class PlayerModesTest : public InteractionFixture {
protected:
    // A vase on a post straight ahead, 1 unit from the eye, with a hint icon and a plain child.
    static std::string Vase(bool rotate = true) {
        // The post is 1.5 high and the vase 0.2 high with its centre at 1.6, so the vase stands
        // exactly on it. The shelf sits at the origin, which makes the vase's local and world
        // positions equal, and the 30 degree yaw gives the put-back test a rotation to restore.
        return std::string(R"(, {"name": "Post", "position": [0, 0.75, 1.2], "components": [{"type": "BoxCollider", "size": [0.2, 1.5, 0.2]}]},
            {"name": "Shelf", "position": [0, 0, 0], "children": [
              {"name": "Vase", "position": [0, 1.6, 1.2], "rotation": [0, 30, 0],
               "components": [{"type": "BoxCollider", "size": [0.2, 0.2, 0.2]}, {"type": "Rigidbody"},
                 {"type": "MeshRenderer", "color": "#804020"}, {"type": "Interactable", "_Name": "Vase"},
                 {"type": "objWatchable", "rotateOnPickup": )") +
               (rotate ? "true" : "false") + R"(}],
               "children": [{"name": "Hint", "tag": "InteractionHint", "components": [{"type": "SpriteRenderer"}]},
                            {"name": "Band", "components": [{"type": "MeshRenderer"}]}]}]})";
    }
    // A crate resting on a post 1 unit ahead, to carry.
    static std::string Crate(const std::string& name = "Crate", float x = 0, float size = 0.3f) {
        // The size sets the box, the post below it and the drop height in the tests. For 0.3 the
        // post's top is 0.15 below the eye, which puts the crate's centre at eye height.
        const std::string s = std::to_string(size);
        // The post's top is just under the crate's bottom: centred on the eye's height.
        const float top = kEye - size / 2;
        // The post is placed at half its own height so that it stands on the floor. The crate
        // starts a millimetre above it, so the two do not overlap when physics begins.
        return R"(, {"name": ")" + name + R"(Post", "position": [)" + std::to_string(x) + "," + std::to_string(top / 2) +
               R"(, 1.2], "components": [{"type": "BoxCollider", "size": [0.3, )" + std::to_string(top) + R"(, 0.3]}]},
            {"name": ")" + name + R"(", "tag": "Interactable", "position": [)" + std::to_string(x) + "," +
               std::to_string(kEye + 0.001f) + R"(, 1.2],
             "components": [{"type": "BoxCollider", "size": [)" + s + "," + s + "," + s + R"(]}, {"type": "Rigidbody"},
               {"type": "MeshRenderer"}, {"type": "objPickup", "_PickupEulerAngles": [0, 45, 0]}],
             "children": [{"name": "Hint", "tag": "InteractionHint", "components": [{"type": "SpriteRenderer"}]}]})";
    }
    // A dropped object is parented to the object with this tag; the tests recognise it by the name
    // Loose.
    static constexpr const char* kPickupables = R"(, {"name": "Loose", "tag": "Pickupables"})";

    SceneObject* Head() { return PlayerObject()->Find("Body/UpperBody/Head"); }
    SceneObject* Slot() { return PlayerObject()->Find("Body/UpperBody/RightArm/RightHand/PickupSlot"); }
    // Reads the mover's active flag, which tells whether walking is allowed and not whether the
    // player is moving.
    bool CanMove() { return Mover()->active; }
};

// Look-at mode ---------------------------------------------------------------

TEST_F(PlayerModesTest, LookAtLiftsTheObjectAndPutsItBackExactlyWhereItWas) {
    LoadGallery(Vase());
    SceneObject* vase = Obj("Shelf/Vase");
    Seconds(0.5);  // settled on its post
    ASSERT_EQ(Engine()->target, "Shelf/Vase");

    Press();
    // The home pose is taken from the engine after the press, because the vase may have settled
    // slightly from its scene position. The return is later compared with this pose, not with the
    // numbers in the scene.
    const Vec3 pos = Engine()->origPickPos;
    const Quat rot = Engine()->origPickRot;
    EXPECT_NEAR(Vec3::Distance(pos, {0, 1.6f, 1.2f}), 0, 2e-3f);
    Interactions* e = Engine();
    EXPECT_TRUE(e->_Watching);
    EXPECT_EQ(e->carriedObject.Get(), vase);
    EXPECT_EQ(vase->Parent(), e->_WatchSlot.Get());
    EXPECT_FALSE(CanMove()) << "no walking while looking";
    EXPECT_EQ(Mark()->look, "hidden");
    // The layer has to change on the children as well as on the root, so the plain child Band is
    // checked too.
    EXPECT_EQ(vase->Layer(), 5);
    EXPECT_EQ(vase->Find("Band")->Layer(), 5);
    EXPECT_FALSE(vase->Find("Hint")->GetComponent<SpriteRenderer>()->Enabled()) << "the hint goes while held";
    // The held tint multiplies the object's own colour instead of replacing it: red 128/255 is
    // 0.502, and times 240/255 that gives about 0.472.
    EXPECT_NEAR(vase->GetComponent<MeshRenderer>()->GetColor().r, 0x80 / 255.0f * 240 / 255, 1e-4f) << "its hue kept";
    EXPECT_TRUE(vase->GetComponent<MeshRenderer>()->unlit) << "lit evenly, whatever the room's lamps";
    EXPECT_TRUE(vase->Find("Band")->GetComponent<MeshRenderer>()->unlit) << "every part of it";
    EXPECT_TRUE(vase->GetComponent<Rigidbody>()->isKinematic) << "out of physics while held";
    EXPECT_FALSE(vase->GetComponent<Collider>()->Enabled());

    // Too early: the first 0.7 s a press does nothing, and it does not turn yet.
    const Quat lifted = vase->transform.LocalRotation();
    Seconds(0.3);
    EXPECT_NEAR(Quat::Angle(lifted, vase->transform.LocalRotation()), 0, 0.01f);
    // Only about 0.3 s have passed since the pick-up, so this press falls within the first 0.7 s
    // and must not put the vase back.
    Press();
    EXPECT_TRUE(e->_Watching);
    // This brings the total to about 0.9 s, past the initial wait, so the glide is over and the
    // turning has begun before it is measured.
    Seconds(0.6);
    EXPECT_LT(vase->transform.LocalPosition().Magnitude(), 0.01f) << "glided into the slot";
    const Quat turning = vase->transform.LocalRotation();
    Seconds(1.0);
    EXPECT_NEAR(Quat::Angle(turning, vase->transform.LocalRotation()), 35.0f, 1.5f) << "35 degrees a second";

    Press();
    EXPECT_FALSE(e->_Watching);
    EXPECT_TRUE(CanMove());
    EXPECT_EQ(vase->Parent(), Obj("Shelf"));
    // Green is back at the plain 64/255, without the 240/255 factor, so the tint has been removed
    // and not merely scaled again.
    EXPECT_NEAR(vase->GetComponent<MeshRenderer>()->GetColor().g, 0x40 / 255.0f, 1e-4f) << "its own colour again";
    EXPECT_FALSE(vase->GetComponent<MeshRenderer>()->unlit);
    EXPECT_FALSE(vase->Find("Band")->GetComponent<MeshRenderer>()->unlit);
    Seconds(0.3);
    EXPECT_EQ(e->target, "") << "nothing is aimed at while it glides home";
    EXPECT_FALSE(vase->Find("Hint")->GetComponent<SpriteRenderer>()->Enabled());
    // The glide home ends when the engine lets go of carriedObject. The bound of 60 frames makes a
    // glide that never ends fail the next check instead of hanging the test.
    for (int i = 0; i < 60 && e->carriedObject; ++i) Frames(1);
    EXPECT_FALSE(e->carriedObject);
    // The tolerance is far tighter than a glide would reach by itself, so the last step has to set
    // the stored pose outright.
    EXPECT_NEAR(Vec3::Distance(vase->transform.LocalPosition(), pos), 0, 1e-6f) << "exactly home";
    EXPECT_NEAR(Quat::Angle(vase->transform.LocalRotation(), rot), 0, 1e-3f);
    EXPECT_EQ(vase->Layer(), 0);
    EXPECT_EQ(vase->Find("Band")->Layer(), 0);
    EXPECT_TRUE(vase->Find("Hint")->GetComponent<SpriteRenderer>()->Enabled());
    EXPECT_FALSE(vase->GetComponent<Rigidbody>()->isKinematic);
    EXPECT_TRUE(vase->GetComponent<Collider>()->Enabled());
    Seconds(1.0);
    // Physics has had the vase back for a second, so the tolerance is wider here than right after
    // the glide.
    EXPECT_NEAR(Vec3::Distance(vase->transform.LocalPosition(), pos), 0, 2e-3f) << "it rests where it was";
    EXPECT_EQ(e->target, "Shelf/Vase");
}

TEST_F(PlayerModesTest, AVaseThatDoesNotTurnStaysSquareToTheSlot) {
    LoadGallery(Vase(false));
    Press();
    // Once lifted, the vase hangs in the player's slot and not at its old path, so the engine's
    // own reference serves when the lookup by name finds nothing.
    SceneObject* vase = Obj("Vase") ? Obj("Vase") : Engine()->carriedObject.Get();
    Seconds(2.0);
    // Its 30 degree yaw from the shelf is gone too: in the slot the local rotation is the
    // identity, and it is still so after two seconds.
    EXPECT_NEAR(Quat::Angle(vase->transform.LocalRotation(), Quat::Identity()), 0, 0.01f);
}

TEST_F(PlayerModesTest, LookAtNarrowsTheVignetteAndRestoresIt) {
    LoadGallery(Vase(), "", true);  // phone touch play keeps the vignette
    PostEffectSettings* post = PlayerObject()->GetComponentInChildren<PostEffectSettings>(true);
    ASSERT_NE(post, nullptr);
    const float inner = post->vignetteInnerRadius, expansion = post->vignetteExpansionRadius;
    Engine()->Action();
    Frames(1);
    // The inner radius shrinks to a tenth, while the expansion radius loses only a tenth.
    EXPECT_NEAR(post->vignetteInnerRadius, inner / 10, 1e-5f);
    EXPECT_NEAR(post->vignetteExpansionRadius, expansion * 0.9f, 1e-5f);
    // The wait has to exceed the 0.7 s during which a second action is ignored.
    Seconds(0.8);
    Engine()->Action();
    // The original radii must be back as soon as the action returns, as no frame runs in between.
    // They are compared with the saved values, so scaling that built up with each use would show.
    EXPECT_FLOAT_EQ(post->vignetteInnerRadius, inner);
    EXPECT_FLOAT_EQ(post->vignetteExpansionRadius, expansion);
}

TEST_F(PlayerModesTest, AHeldObjectThatVanishesGivesThePlayerBackTheirControls) {
    LoadGallery(Vase());
    Press();
    ASSERT_FALSE(CanMove());
    // The vase is destroyed while the mover is locked. The engine has to notice this by itself
    // within the next frames, since no press will come to release the player.
    world.Destroy(Engine()->carriedObject.Get());
    Frames(2);
    EXPECT_FALSE(Engine()->_Watching);
    EXPECT_TRUE(CanMove());
    EXPECT_NE(Mark()->look, "hidden");
    Seconds(1.0);
    // The second of waiting covers the time of a glide home, which must not be attempted with an
    // object that no longer exists.
    EXPECT_FALSE(Engine()->carriedObject);
}

// Carry mode -----------------------------------------------------------------

TEST_F(PlayerModesTest, ACarriedCrateRidesInTheHandAndIsPutDownOntoLayer12) {
    LoadGallery(Crate() + kPickupables);
    SceneObject* crate = Obj("Crate");
    ASSERT_EQ(Engine()->target, "Crate");
    Press();
    Interactions* e = Engine();
    EXPECT_TRUE(e->_Pickup);
    EXPECT_EQ(crate->Parent(), Slot());
    // The crate sits at the slot's origin at once, without the glide of look-at mode, and its
    // local yaw comes from the 45 degrees in _PickupEulerAngles.
    EXPECT_NEAR(crate->transform.LocalPosition().Magnitude(), 0, 1e-5f);
    EXPECT_NEAR(crate->transform.LocalEulerAngles().y, 45, 0.01f);
    EXPECT_EQ(crate->Layer(), 5);
    // As a trigger the crate cannot push the player or the walls, yet overlaps can still be
    // counted, which the drop check depends on.
    EXPECT_TRUE(crate->GetComponent<Collider>()->isTrigger);
    EXPECT_TRUE(CanMove()) << "the player walks on while carrying";
    EXPECT_FALSE(crate->Find("Hint")->GetComponent<SpriteRenderer>()->Enabled()) << "no hint ring in the hand";

    // Walk a little with it: it stays in the hand, nothing pushes it out.
    Key(KeyCode::S, true);
    Seconds(0.5);
    Key(KeyCode::S, false);
    Frames(2);
    EXPECT_EQ(crate->Parent(), Slot());
    // The position is local to the slot, so it stays at zero however far the player has walked; a
    // drift would mean that physics still moves the crate.
    EXPECT_NEAR(crate->transform.LocalPosition().Magnitude(), 0, 1e-4f);

    Face(180);  // at nothing
    ASSERT_EQ(e->target, "");
    // The position is taken before the press, because the crate leaves the hand and starts to fall
    // with it.
    const Vec3 held = crate->transform.Position();
    Press();
    EXPECT_FALSE(e->_Pickup);
    EXPECT_EQ(crate->Parent(), Obj("Loose"));
    EXPECT_EQ(crate->Layer(), 12);
    EXPECT_FALSE(crate->GetComponent<Collider>()->isTrigger);
    EXPECT_TRUE(crate->Find("Hint")->GetComponent<SpriteRenderer>()->Enabled());
    Seconds(2.0);
    const Vec3 rest = crate->transform.Position();
    EXPECT_NEAR(rest.x, held.x, 0.1f) << "it falls from where the hand held it";
    // The floor's top is at height 0, so a crate of size 0.3 lying flat rests with its centre at
    // 0.15.
    EXPECT_NEAR(rest.y, 0.15f, 0.03f) << "on the floor, not through it";
}

TEST_F(PlayerModesTest, ADropIsRefusedWhileTheCrateIsInsideAWallOrBehindOne) {
    // The smaller crate leaves room between the eye and the hand, so that the pane further down
    // can block the line without touching it.
    LoadGallery(Crate("Crate", 0, 0.1f) + kPickupables);
    SceneObject* crate = Obj("Crate");
    Press();
    ASSERT_EQ(crate->Parent(), Slot());
    Face(180);
    Seconds(1.5);  // looking at nothing, the hand sinks with the crate and comes to rest

    // A wall through the hand.
    SceneObject* wall = world.CreateObject("Wall");
    wall->transform.SetPosition(crate->transform.Position());
    wall->AddComponent<BoxCollider>()->size = {1, 1, 0.05f};
    // The overlap count is kept by trigger contacts, so physics needs a few frames before the
    // count reflects a new or a removed collider.
    Frames(3);
    EXPECT_GT(crate->GetComponent<objPickup>()->_CollisionCount, 0);
    Press();
    EXPECT_EQ(crate->Parent(), Slot()) << "overlapping: the player keeps it";
    world.Destroy(wall);
    Frames(3);
    // Destroying the wall must lower the count as walking away from it would; a count left above
    // zero would refuse every later drop.
    EXPECT_EQ(crate->GetComponent<objPickup>()->_CollisionCount, 0);

    // A thin pane between the eye and the hand, clear of the crate.
    const Vec3 eye = Engine()->cam->GetTransform().Position();
    const Vec3 hand = crate->transform.Position();
    SceneObject* pane = world.CreateObject("Pane");
    // The pane sits 70 percent of the way from the eye to the hand.
    pane->transform.SetPosition(eye + (hand - eye) * 0.7f);  // outside the player's capsule
    pane->AddComponent<BoxCollider>()->size = {0.1f, 0.1f, 0.1f};
    Frames(3);
    // With no overlap counted, the refusal below can only come from the blocked line of sight.
    ASSERT_EQ(crate->GetComponent<objPickup>()->_CollisionCount, 0);
    Press();
    EXPECT_EQ(crate->Parent(), Slot()) << "the line from the eye is blocked";
    world.Destroy(pane);
    Frames(2);
    // Both obstacles are gone and nothing else has changed, so this press must go through.
    Press();
    EXPECT_EQ(crate->Parent(), Obj("Loose"));
}

TEST_F(PlayerModesTest, ADroppedCrateLandsOnAThinShelfWithoutTunnelling) {
    // The plank is only 0.02 thick, with its top at 0.31. The crate's half height of 0.05 puts its
    // resting centre at 0.36.
    LoadGallery(Crate("Crate", 0, 0.1f) + kPickupables +
                R"(, {"name": "Plank", "position": [0.2, 0.3, -3], "components": [{"type": "BoxCollider", "size": [2, 0.02, 2]}]})");
    Press();
    Face(180);
    // Drop from high above the plank: the fall is fast when it meets it.
    SceneObject* crate = Obj("Crate") ? Obj("Crate") : Engine()->_PickupObject.Get();
    // Obj finds nothing by the plain name while the crate hangs in the hand, so the engine's
    // pick-up reference is used instead.
    ASSERT_NE(crate, nullptr);
    Press();
    ASSERT_EQ(crate->Parent(), Obj("Loose"));
    // From here the crate falls about 5.6 units. Under normal gravity it arrives at some 10.5
    // units a second, or about 0.18 per step at 60 steps a second, nine times the plank's
    // thickness, so checking positions only at each step could miss the plank.
    crate->transform.SetPosition({0.2f, 6.0f, -3});
    Seconds(3.0);
    EXPECT_NEAR(crate->transform.Position().y, 0.31f + 0.05f, 0.03f);
}

TEST_F(PlayerModesTest, ActingOnAnotherPickupDropsTheCarriedOneInstead) {
    LoadGallery(Crate("Crate", 0) + Crate("Barrel", 0.9f) + kPickupables);
    Press();
    ASSERT_EQ(Obj("Crate") ? Obj("Crate")->Parent() : Engine()->_PickupObject->Parent(), Slot());
    SceneObject* crate = Engine()->_PickupObject.Get();
    Face(30);
    ASSERT_EQ(Engine()->target, "Barrel");
    // One press does one thing: the crate is let go, and the barrel stays where it is until a
    // further press.
    Press();
    EXPECT_EQ(crate->Parent(), Obj("Loose"));
    EXPECT_FALSE(Engine()->_Pickup);
    EXPECT_NE(Obj("Barrel")->Parent(), Slot());
}

// Fixed-camera mode ------------------------------------------------------------

// A chair 1 unit ahead; the seat is behind it, so that from the seat, turned
// round, the chair is ahead again.
constexpr const char* kChair = R"(, {"name": "Chair", "position": [0, 1.6, 1.2],
      "components": [{"type": "BoxCollider", "size": [0.4, 0.4, 0.4]}, {"type": "Interactable", "_Name": "Chair"},
                     {"type": "objCameraMove", "_CamTransform": "Seat"}]},
    {"name": "Seat", "position": [0, 1.5, 2.4]})";

// Goes into the spot with a crate in hand, so that entering and leaving are also checked against
// the carry mode, which has to survive both.
TEST_F(PlayerModesTest, AFixedCameraSpotTakesTheHeadThereAndActingAgainBringsItBack) {
    LoadGallery(kChair + std::string(Crate("Crate", -0.6f)) + kPickupables);
    // At -26 degrees the line passes about 0.49 to the left one unit ahead, within the crate's
    // span of 0.45 to 0.75 and clear of the chair, whose edge is at 0.2.
    Face(-26);
    ASSERT_EQ(Engine()->target, "Crate");
    Press();  // carrying something into the spot
    SceneObject* crate = Engine()->_PickupObject.Get();
    ASSERT_NE(crate, nullptr);
    Face(0);
    ASSERT_EQ(Engine()->target, "Chair");
    // The head's local pose is saved because leaving the spot has to restore it relative to the
    // body and not to a point in the world.
    const Vec3 headLocal = Head()->transform.LocalPosition();
    const float yaw = Head()->transform.LocalEulerAngles().y;
    Press();
    EXPECT_TRUE(log.Contains("FixedCam"));
    EXPECT_TRUE(Engine()->fixedCam);
    EXPECT_NEAR(Vec3::Distance(Head()->transform.Position(), Obj("Seat")->transform.Position()), 0, 1e-4f);
    // Adding 360 before fmod keeps the difference positive: a yaw going from 300 to 120 gives
    // -180, which becomes 180 and not a false mismatch.
    EXPECT_NEAR(std::fmod(Head()->transform.LocalEulerAngles().y - yaw + 360.0f, 360.0f), 180.0f, 0.01f);
    EXPECT_FALSE(CanMove());
    // Only the renderer is switched off; the crate stays in the slot, which is why it can simply
    // reappear on leaving.
    EXPECT_FALSE(crate->GetComponent<MeshRenderer>()->Enabled()) << "the carried crate is hidden";

    Frames(2);
    ASSERT_EQ(Engine()->target, "Chair") << "turned round in the seat, the chair is ahead";
    Press();
    EXPECT_TRUE(log.Contains("ExitFixedCam"));
    EXPECT_FALSE(Engine()->fixedCam);
    EXPECT_NEAR(Vec3::Distance(Head()->transform.LocalPosition(), headLocal), 0, 1e-5f);
    EXPECT_TRUE(CanMove());
    EXPECT_TRUE(crate->GetComponent<MeshRenderer>()->Enabled());
    EXPECT_EQ(crate->Parent(), Slot()) << "still carried";
}

TEST_F(PlayerModesTest, ASpotWhoseObjectIsGoneStillLetsThePlayerStandUp) {
    LoadGallery(kChair);
    Press();
    ASSERT_TRUE(Engine()->fixedCam);
    // With the chair gone there is nothing left to aim at, so leaving the spot must not depend on
    // having a target; otherwise the player would stay locked in the seat.
    world.Destroy(Obj("Chair"));
    Frames(2);
    ASSERT_EQ(Engine()->target, "");
    Press();
    EXPECT_FALSE(Engine()->fixedCam);
    EXPECT_TRUE(CanMove());
}

// Markers the engine acts on ---------------------------------------------------

TEST_F(PlayerModesTest, AHidingSpotCrouchesThePlayerInAndStandsThemUp) {
    LoadGallery(R"(, {"name": "Wardrobe", "position": [0, 1, 1.4],
          "components": [{"type": "BoxCollider", "size": [1, 2, 0.4]}, {"type": "Interactable"},
            {"type": "objCrouch", "CrouchPosition": "Inside", "StandPosition": "Outside",
             "modifyYPositionForCrouch": true, "modifyYPositionForStand": false}]},
        {"name": "Inside", "position": [0, 0.5, 0.3]}, {"name": "Outside", "position": [0.3, 3, -0.2]})");
    // The standing height and the eye height are saved before hiding, so that standing up can be
    // compared with the real rig and not with fixed numbers.
    const float standHeight = Capsule()->height;
    const float eye = Head()->transform.LocalPosition().y;
    Press();
    // Moving in and crouching take time, and the pose is checked only after they are over; the
    // same wait is used for standing up.
    Seconds(2.2);
    EXPECT_FALSE(ThePlayer()->_IsStanding);
    EXPECT_NEAR(Capsule()->height, ThePlayer()->_CrouchHeight, 1e-5f);
    EXPECT_NEAR(Head()->transform.LocalPosition().y, 0.4f, 1e-5f);
    EXPECT_NEAR(Position().z, 0.3f, 0.02f);
    // From inside, the crouched player still has the wardrobe in view, which is what makes the
    // second press stand them up.
    ASSERT_EQ(Engine()->target, "Wardrobe");
    Press();
    Seconds(2.2);
    EXPECT_TRUE(ThePlayer()->_IsStanding);
    EXPECT_NEAR(Capsule()->height, standHeight, 1e-5f);
    EXPECT_NEAR(Head()->transform.LocalPosition().y, eye, 1e-5f);
    EXPECT_NEAR(Position().x, 0.3f, 0.02f);
    // Outside lies at height 3, but modifyYPositionForStand is false, so only its x and z are used
    // and the player stays near the floor.
    EXPECT_LT(Position().y, 1.5f) << "the stand spot's height is not taken";
    EXPECT_TRUE(CanMove());
}

TEST_F(PlayerModesTest, ATeleporterTakesTheTargetHeightOnlyWhenTold) {
    // The gallery is loaded anew for each value, so the second jump also starts from the normal
    // place and not from the first one's target.
    for (const bool modifyY : {true, false}) {
        LoadGallery(R"(, {"name": "Portal", "position": [0, 1.6, 1.2],
              "components": [{"type": "BoxCollider", "size": [0.4, 0.4, 0.4]}, {"type": "Interactable"},
                {"type": "objTeleporter", "targetPosition": [4, 2.5, 6], "modifyYPosition": )" +
                    std::string(modifyY ? "true" : "false") + "}]}");
        // The height before the jump is kept for the case without modifyYPosition, where x and z
        // change to 4 and 6 but the height must not.
        const float y = Position().y;
        ASSERT_EQ(Engine()->target, "Portal");
        Engine()->Action();  // read before the mover's gravity acts
        EXPECT_NEAR(Position().x, 4, 0.02f);
        EXPECT_NEAR(Position().z, 6, 0.02f);
        if (modifyY) EXPECT_NEAR(Position().y, 2.5f, 0.05f);
        else EXPECT_NEAR(Position().y, y, 0.05f);
    }
}

TEST_F(PlayerModesTest, AnAmmunitionBoxAddsItsRoundsToTheReserve) {
    LoadGallery(R"(, {"name": "Ammo", "tag": "Interactable", "position": [0, 1.6, 1.2],
          "components": [{"type": "BoxCollider", "size": [0.3, 0.2, 0.2]}, {"type": "objAmmo", "_AmmunitionAmount": 8}]})");
    Gun* gun = PlayerObject()->GetComponentInChildren<Gun>(true);
    ASSERT_NE(gun, nullptr);
    // The reserve is compared with what the rig starts with, so the test does not depend on the
    // gun's initial number of rounds.
    const int before = gun->GetAmmo();
    Press();
    EXPECT_EQ(gun->GetAmmo(), before + 8);
    // Nothing in this scene asks for the box to be removed, so the second press finds it still in
    // place and adds another 8, 16 in all.
    Press();
    EXPECT_EQ(gun->GetAmmo(), before + 16) << "a box that is not removed can be used again";
}

}  // namespace
}  // namespace nw::test
