#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "PlayerFixture.h"
#include "player/Arm.h"
#include "player/Footsteps.h"
#include "player/PushRigidbodys.h"
#include "platform/physics/Rigidbody.h"
#include "player/RBCharacterController.h"
#include "world/Movers.h"

namespace nw::test {
namespace {

class CharacterMoverTest : public PlayerFixture {
protected:
    // Holds the request and returns the velocity over one second of steady walking.
    Vec3 VelocityFor(Vec3 request) {
        Mover()->Move(request);
        Seconds(0.2);  // past the frame of lag between request and move
        const Vec3 from = Position();
        Seconds(1.0);
        const Vec3 to = Position();
        Mover()->Move(Vec3::Zero());
        return {to.x - from.x, 0, to.z - from.z};
    }
    SceneObject* Head() { return PlayerObject()->Find("Body/UpperBody/Head"); }
};

// The movement scheme's request of a frame moves the capsule in that frame,
// whether the scheme comes before or after the mover on the object.
TEST_F(CharacterMoverTest, ARequestMovesInItsOwnFrameWhateverTheComponentOrder) {
    const std::string capsule = R"({"type": "CharacterController", "height": 1.8, "radius": 0.3})";
    const std::string mover = R"({"type": "RBCharacterController"})";
    const std::string keys = R"({"type": "ControllerMovement", "btnUp": "W"})";
    for (const bool schemeFirst : {true, false}) {
        SCOPED_TRACE(schemeFirst ? "scheme before the mover" : "scheme after the mover");
        Load(R"({"objects": [
          {"name": "Floor", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [40, 1, 40]}]},
          {"name": "Walker", "position": [0, 0.9, 0], "components": [)" +
             capsule + ", " + (schemeFirst ? keys + ", " + mover : mover + ", " + keys) + "]}]}");
        SceneObject* walker = Obj("Walker");
        Frames(10);  // settled on the floor
        const float start = walker->transform.Position().z;
        Key(KeyCode::W, true);
        Frames(1);
        const float afterPress = walker->transform.Position().z;
        EXPECT_GT(afterPress - start, 0.01f);  // moved in the frame the key went down
        Key(KeyCode::W, false);
        Frames(1);
        EXPECT_NEAR(walker->transform.Position().z, afterPress, 1e-4f);  // and stopped in the frame it came up
    }
}

TEST_F(CharacterMoverTest, SpeedsOfTheRequestsWithAndWithoutDamping) {
    struct Case {
        const char* name;
        Vec3 request;
        bool damped;
        bool running;
        Vec3 velocity;  // units per second, x right, z forward
    };
    const Case cases[] = {
        {"walk", {0, 1, 0}, false, false, {0, 0, 2.9f}},
        {"run", {0, 1, 0}, false, true, {0, 0, 3.6f}},
        {"slow request under the cap", {0, 0.2f, 0}, false, false, {0, 0, 1.0f}},
        {"diagonal capped", {1, 1, 0}, false, false, {2.9f * 0.7071f, 0, 2.9f * 0.7071f}},
        {"z is ignored", {0, 0, 1}, false, false, {0, 0, 0}},
        {"damped sideways", {1, 0, 0}, true, false, {1.45f, 0, 0}},
        {"damped backwards", {0, -1, 0}, true, false, {0, 0, -2.9f / 3}},
        {"damped forwards", {0, 1, 0}, true, false, {0, 0, 2.9f}},
    };
    LoadRoom();
    Seconds(0.3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Mover()->_dampXMovement = c.damped;
        if (c.running) Mover()->RunSpeed();
        else Mover()->WalkSpeed();
        const Vec3 v = VelocityFor(c.request);
        EXPECT_NEAR(v.x, c.velocity.x, 0.03f);
        EXPECT_NEAR(v.z, c.velocity.z, 0.03f);
    }
}

TEST_F(CharacterMoverTest, DirectionComesFromTheFlattenedView) {
    LoadRoom();
    Seconds(0.3);
    Head()->transform.SetLocalEulerAngles({60, 90, 0});  // looking down and to the right
    const Vec3 v = VelocityFor({0, 1, 0});
    EXPECT_NEAR(v.x, 2.9f, 0.03f);  // looking down does not slow the player
    EXPECT_NEAR(v.z, 0.0f, 0.03f);
}

TEST_F(CharacterMoverTest, AWalkSpeedCallEndsARunningFadeAtOnce) {
    LoadRoom();
    Frames(1);
    Mover()->FadeToSpeed(false, 2.0f);
    Seconds(1.0);
    EXPECT_NEAR(Mover()->_actMaxSpeed, 2.9f + 0.35f, 0.02f);
    Mover()->WalkSpeed();
    EXPECT_FLOAT_EQ(Mover()->_actMaxSpeed, 2.9f);
    Frames(10);
    EXPECT_FLOAT_EQ(Mover()->_actMaxSpeed, 2.9f);

    // The fade ends on its target at any frame rate (the headset's 72 and 90 Hz too).
    for (const float fps : {60.0f, 72.0f, 90.0f, 10.0f}) {
        SCOPED_TRACE(fps);
        Mover()->SetSpeed(0);
        Mover()->FadeToSpeed(false, 0.35f);
        Frames(static_cast<int>(fps * 0.5f), 1.0f / fps);
        EXPECT_FLOAT_EQ(Mover()->_actMaxSpeed, 3.6f);
        Mover()->FadeToSpeed(true, 0.35f);
        Frames(static_cast<int>(fps * 0.5f), 1.0f / fps);
        EXPECT_FLOAT_EQ(Mover()->_actMaxSpeed, 2.9f);
    }
    Mover()->SetSpeed(0);
    EXPECT_FLOAT_EQ(Mover()->_actMaxSpeed, 0.0f);
}

TEST_F(CharacterMoverTest, TheGroundProbeStaysAtTheStartingPoint) {
    Load(R"({"objects": [
      {"name": "Floor", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [4, 1, 4]}]},
      {"prefab": "PlayerRig", "position": [0, 0.9, 0]}]})");
    Frames(2);
    const Vec3 probe = Mover()->_GroundCheckPosition;
    EXPECT_NEAR(probe.y, 0.9f - 0.8f, 1e-5f);  // 0.1 above the capsule's bottom
    EXPECT_TRUE(Mover()->_isGrounded);
    ThePlayer()->SetNewPosition({50, 5, 0}, true);  // over nothing: the player falls
    Seconds(0.5);
    EXPECT_LT(Position().y, 0);
    EXPECT_TRUE(Mover()->_isGrounded);  // the floor at the start is still there
    EXPECT_EQ(Mover()->_GroundCheckPosition, probe);
    world.Destroy(Obj("Floor"));
    Frames(3);
    EXPECT_FALSE(Mover()->_isGrounded);
}

TEST_F(CharacterMoverTest, AnInactiveMoverMovesNeitherAcrossNorDown) {
    LoadRoom("", {0, 3, 0});
    Mover()->active = false;
    Mover()->Move({0, 1, 0});
    Seconds(1);
    EXPECT_NEAR(Position().y, 3, 1e-3f);
    EXPECT_NEAR(Position().z, 0, 1e-3f);
    Mover()->Enable();
    Seconds(0.5);
    EXPECT_NEAR(Position().y, 0.9f, 0.1f);  // the constant pull puts it on the floor at once
}

TEST_F(CharacterMoverTest, StepsComeEveryFourteenTenthsOfAUnitAndNeverRepeat) {
    LoadRoom();
    Seconds(0.5);
    auto* feet = PlayerObject()->GetComponent<Footsteps>();
    const int before = feet->StepsPlayed();
    Seconds(3);
    EXPECT_EQ(feet->StepsPlayed(), before);  // standing still: none

    Mover()->Move({0, 1, 0});
    Seconds(0.1);
    feet->stepCycleProgress = 0;
    const int start = feet->StepsPlayed();
    std::vector<double> times;
    int last = start;
    while (world.GetTime().time < 60) {
        Frames(1);
        if (feet->StepsPlayed() != last) {
            last = feet->StepsPlayed();
            times.push_back(world.GetTime().time);
        }
        if (times.size() == 6) break;
    }
    ASSERT_EQ(times.size(), 6u);
    for (std::size_t i = 1; i < times.size(); ++i) EXPECT_NEAR(times[i] - times[i - 1], 1.4 / 2.9, 0.02);

    std::set<int> used;
    int previous = feet->_LastStepIndex;
    for (int i = 0; i < 200; ++i) {
        feet->PlayFootstep();
        EXPECT_NE(feet->_LastStepIndex, previous);
        previous = feet->_LastStepIndex;
        used.insert(previous);
    }
    EXPECT_EQ(used, (std::set<int>{1, 2, 3, 4}));
}

// Two overlapping platform volumes: A over x -2..2, B over x 1..5.
constexpr const char* kPlatforms = R"(,
  {"name": "LiftA", "tag": "PlayerPlatform", "position": [0, 1, 0],
   "components": [{"type": "BoxCollider", "isTrigger": true, "size": [4, 3, 4]}]},
  {"name": "LiftB", "tag": "PlayerPlatform", "position": [3, 1, 0],
   "components": [{"type": "BoxCollider", "isTrigger": true, "size": [4, 3, 4]}]})";

TEST_F(CharacterMoverTest, RidingPlatformVolumes) {
    LoadRoom(kPlatforms);
    Seconds(0.1);
    EXPECT_TRUE(Mover()->_onPlatform);
    EXPECT_EQ(PlayerObject()->Parent(), Obj("LiftA"));
    EXPECT_EQ(log.Count("OnPlatform"), 1);
    // The player rides along.
    Obj("LiftA")->transform.SetPosition({0, 1, 0.5f});
    Seconds(0.1);
    EXPECT_NEAR(Position().z, 0.5f, 1e-3f);
    // Into the overlap: the second volume does not take the player over.
    Obj("LiftA")->transform.SetPosition({0, 1, 0});
    ThePlayer()->SetNewPosition({1.5f, 0.9f, 0}, true);
    Seconds(0.1);
    EXPECT_EQ(PlayerObject()->Parent(), Obj("LiftA"));
    EXPECT_EQ(log.Count("OnPlatform"), 1);
    // Out of A, still in B: leaving A detaches; being inside B boards it after.
    ThePlayer()->SetNewPosition({4, 0.9f, 0}, true);
    Seconds(0.1);
    EXPECT_EQ(log.Count("LeavePlatform"), 1);
    EXPECT_EQ(PlayerObject()->Parent(), Obj("LiftB"));
    ThePlayer()->SetNewPosition({10, 0.9f, 0}, true);
    Seconds(0.1);
    EXPECT_EQ(PlayerObject()->Parent(), nullptr);
    EXPECT_FALSE(Mover()->_onPlatform);
    EXPECT_EQ(log.Count("LeavePlatform"), 2);
}

TEST_F(CharacterMoverTest, ALiftCarriesThePlayerDownAndTheGroundProbeWithIt) {
    // The car starts 2 above the landing and slides down onto it; the landing floor runs on north of it.
    Load(R"({"objects": [
      {"name": "Landing", "position": [0, -0.5, 10], "components": [{"type": "BoxCollider", "size": [40, 1, 17.5]}]},
      {"name": "Car", "position": [0, 2, 0], "components": [{"type": "MoveTo", "_TargetPosition": [0, 0, 0], "time": 2}],
       "children": [
         {"name": "Floor", "position": [0, -0.05, 0], "components": [{"type": "BoxCollider", "size": [2.5, 0.1, 2.5]}]},
         {"name": "Ride", "tag": "PlayerPlatform", "position": [0, 1, 0],
          "components": [{"type": "BoxCollider", "isTrigger": true, "size": [2.3, 1.9, 2.3]}]}]},
      {"name": "Walker", "position": [0, 2.9, 0], "components": [
        {"type": "CharacterController", "height": 1.8, "radius": 0.3},
        {"type": "RBCharacterController"}, {"type": "ControllerMovement", "btnUp": "W"}]}]})");
    SceneObject* walker = Obj("Walker");
    SceneObject* car = Obj("Car");
    Frames(10);
    ASSERT_EQ(walker->Parent(), Obj("Car/Ride"));
    car->GetComponent<MoveTo>()->MoveToTargetPosition();
    float lowestAboveFloor = 10;
    for (int i = 0; i < 150; ++i) {  // 2.5 s: the ride and a moment at rest
        Frames(1);
        lowestAboveFloor = std::min(lowestAboveFloor, walker->transform.Position().y - car->transform.Position().y);
    }
    EXPECT_NEAR(car->transform.Position().y, 0.0f, 0.02f);
    EXPECT_GT(lowestAboveFloor, 0.85f);  // stood on the car floor all the way (capsule centre 0.9 up)
    EXPECT_LT(walker->transform.Position().y, 1.0f);
    // At the bottom the player walks out: the probe came down with the car.
    EXPECT_TRUE(walker->GetComponent<RBCharacterController>()->_isGrounded);
    Key(KeyCode::W, true);
    Seconds(1.5);
    Key(KeyCode::W, false);
    Frames(1);
    EXPECT_GT(walker->transform.Position().z, 2.5f);
    EXPECT_EQ(walker->Parent(), nullptr);
    EXPECT_EQ(log.Count("LeavePlatform"), 1);
}

TEST_F(CharacterMoverTest, WalkingIntoACratePushesItAlong) {
    LoadRoom(R"(, {"name": "Crate", "position": [0, 0.3, 1.5], "scale": [0.6, 0.6, 0.6],
                 "components": [{"type": "BoxCollider"}, {"type": "Rigidbody", "mass": 2}]})");
    Seconds(0.5);
    Mover()->Move({0, 1, 0});
    Seconds(3);
    EXPECT_GT(Obj("Crate")->transform.Position().z, 3.0f);
    EXPECT_GT(Position().z, 1.5f);
}

TEST_F(CharacterMoverTest, ALightCrateUnderfootIsPressedDownNotPushedAlong) {
    LoadRoom(R"(, {"name": "Crate", "position": [0, 10, 5], "components": [{"type": "BoxCollider"},
                 {"type": "Rigidbody", "mass": 6, "useGravity": false}]})");
    Frames(2);
    auto* crate = Obj("Crate")->GetComponent<Rigidbody>();
    ControllerColliderHit hit;
    hit.controller = Capsule();
    hit.rigidbody = crate;
    hit.point = {0, 10.5f, 5};
    hit.moveDirection = {0, -1, 0};
    PlayerObject()->GetComponent<PushRigidbodys>()->OnControllerColliderHit(hit);
    Frames(2);  // one fixed step: 60 N on 6 kg for 0.02 s
    EXPECT_NEAR(crate->Velocity().y, -0.2f, 0.02f);
    EXPECT_NEAR(crate->Velocity().z, 0.0f, 1e-3f);
}

class ArmTest : public CharacterMoverTest {
protected:
    void SetUp() override {
        CharacterMoverTest::SetUp();
        LoadRoom();
        Seconds(1.1);  // past the arms' one-second ease-in
    }
    Arm* Right() { return PlayerObject()->Find("Body/UpperBody/RightArm")->GetComponent<Arm>(); }
    Arm* Left() { return PlayerObject()->Find("Body/UpperBody/LeftArm")->GetComponent<Arm>(); }
};

TEST_F(ArmTest, ALockedArmHoldsItsPitchAndLagsTheYaw) {
    ASSERT_TRUE(Right()->locked);
    ASSERT_FALSE(Left()->locked);  // the left hand frees its arm
    Head()->transform.SetLocalEulerAngles({10, 0, 0});
    Seconds(1.5);
    EXPECT_NEAR(Right()->GetTransform().EulerAngles().x, 10, 0.05f);
    Head()->transform.SetLocalEulerAngles({-30, 0, 0});  // looking up reads 330
    Seconds(1.0);
    EXPECT_NEAR(Right()->GetTransform().EulerAngles().x, 10, 0.05f);
    EXPECT_NEAR(mathf::DeltaAngle(0, Left()->GetTransform().EulerAngles().x), -30, 0.05f);

    Head()->transform.SetLocalEulerAngles({0, 90, 0});
    Frames(1);
    EXPECT_NEAR(Right()->GetTransform().EulerAngles().y, 90 * 0.15f, 0.1f);
    EXPECT_NEAR(Left()->GetTransform().EulerAngles().y, 90 * 0.9f, 0.1f);
}

}  // namespace
}  // namespace nw::test
