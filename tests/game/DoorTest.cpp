#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "PlayerFixture.h"
#include "enemies/Enemy.h"
#include "world/Interactable.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Random.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Physics.h"
#include "support/WorldFixture.h"
#include "world/objDoor.h"

namespace nw::test {
namespace {

// A door leaf 0.9 wide runs from its hinge along the pivot's +x; a plain object
// tagged "Playr" stands in for the player, moved by hand.
class DoorTest : public WorldFixture {
protected:
    void LoadDoor(float yaw, const std::string& doorFields = "", const std::string& interactableFields = "",
                  const std::string& children = "") {
        Load(R"({"objects": [
          {"prefab": "GameManager"},
          {"name": "Player", "tag": "Playr", "position": [0, 0.9, 2]},
          {"name": "Door", "rotation": [0, )" +
             std::to_string(yaw) + R"(, 0], "components": [
            {"type": "Interactable")" +
             (interactableFields.empty() ? "" : ", " + interactableFields) + R"(},
            {"type": "AudioSource"},
            {"type": "objDoor")" +
             (doorFields.empty() ? "" : ", " + doorFields) + "}], \"children\": [" + children + R"(]}
        ]})");
        Frames(1);
    }
    objDoor* Door() { return Obj("Door")->GetComponent<objDoor>(); }
    Interactable* Lock() { return Obj("Door")->GetComponent<Interactable>(); }
    void PlayerAt(Vec3 p) { Obj("Player")->transform.SetPosition(p); }
    // Where the leaf's free edge is: which side of the doorway it swung into.
    Vec3 LeafTip() { return Obj("Door")->transform.TransformPoint({0.9f, 0, 0}); }
    float AngleTo(Quat q) { return Quat::Angle(Obj("Door")->transform.LocalRotation(), q); }
};

TEST_F(DoorTest, ForwardAxisGivesTheDirectionCode) {
    struct Case {
        Vec3 forward;
        int direct;
    };
    const Case cases[] = {{{0, 0, 1}, 1}, {{0, 0, -1}, 2}, {{-1, 0, 0}, 3}, {{1, 0, 0}, 4},
                          {{0.7f, 0, 0.7f}, 1},   // a tie goes to z
                          {{0.7f, 0, -0.7f}, 2},  // and z <= 0 is 2
                          {{0, 1, 0}, 2}};        // straight up: z = 0
    for (const Case& c : cases) EXPECT_EQ(objDoor::DirectionOf(c.forward), c.direct) << ToString(c.forward);
}

TEST_F(DoorTest, SwingsAwayFromThePlayerOnEitherSideForEveryFacing) {
    struct Case {
        float yaw;
        int direct;
    };
    for (const Case c : {Case{0, 1}, Case{180, 2}, Case{270, 3}, Case{90, 4}}) {
        for (const float side : {1.0f, -1.0f}) {
            SCOPED_TRACE("yaw " + std::to_string(c.yaw) + " side " + std::to_string(side));
            LoadDoor(c.yaw);
            ASSERT_EQ(Door()->direct, c.direct);
            const Vec3 forward = Obj("Door")->transform.Forward();
            // The player stands in front of (or behind) the middle of the doorway.
            const Vec3 player = LeafTip() * 0.5f + forward * (1.2f * side);
            PlayerAt(player);
            Door()->Action();
            EXPECT_EQ(Door()->doorStatus, side > 0 ? 1 : 2);  // the state changes at once
            Seconds(2.0);
            EXPECT_FALSE(Door()->moving);
            EXPECT_EQ(AngleTo(side > 0 ? Door()->doorOpen : Door()->doorOpen2), 0.0f);
            // Away: the leaf's edge ends up on the far side of the doorway.
            EXPECT_LT(Vec3::Dot(LeafTip(), forward) * side, -0.8f);
            Door()->Action();
            EXPECT_EQ(Door()->doorStatus, 0);
            Seconds(2.0);
            EXPECT_EQ(AngleTo(Door()->doorClosed), 0.0f);
        }
    }
}

TEST_F(DoorTest, OpenAnglesLieNinetyDegreesFromTheRoundedClosedAngle) {
    struct Case {
        float yaw;
        std::string fields;
        float open, open2;
    };
    const Case cases[] = {{30.4f, "", 120, -60},
                          {30, "\"invertDoorOpen\": true", -60, 120},
                          {30, "\"_OnlyOneWay\": true", 120, 120},
                          {30, "\"invertDoorOpen\": true, \"_OnlyOneWay\": true", -60, -60}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields);
        LoadDoor(c.yaw, c.fields);
        EXPECT_FLOAT_EQ(Door()->doorClosedAngle, 30);
        EXPECT_FLOAT_EQ(Door()->doorOpenAngle, c.open);
        EXPECT_FLOAT_EQ(Door()->doorOpenAngle2, c.open2);
        EXPECT_LT(Quat::Angle(Door()->doorOpen2, Quat::Euler(0, c.open2, 0)), 0.01f);
    }
    // One way: whichever side the player is on, the same position.
    LoadDoor(0, "\"_OnlyOneWay\": true");
    PlayerAt({0.45f, 0.9f, -1.2f});
    Door()->Action();
    Seconds(2.0);
    EXPECT_EQ(Door()->doorStatus, 2);
    EXPECT_EQ(AngleTo(Door()->doorOpen), 0.0f);
}

TEST_F(DoorTest, AZUpModelTurnsAboutItsOwnZAxisAndKeepsItsClosedPose) {
    // A model authored z-up lies pitched over; its hinge is its local z.
    Load(R"({"objects": [{"prefab": "GameManager"}, {"name": "Door", "rotation": [-90, 0, 40.3], "components": [
        {"type": "Interactable"}, {"type": "objDoor", "rotationOrientation": 1}]}]})");
    Frames(1);
    const Quat authored = Quat::Euler(-90, 0, 40.3f);
    EXPECT_LT(Quat::Angle(Door()->doorClosed, authored), 0.5f);
    EXPECT_NEAR(Quat::Angle(Door()->doorOpen, Door()->doorClosed), 90, 0.01f);
    // Opening keeps the hinge (local z) axis where it was.
    const Vec3 hinge = Door()->doorClosed * Vec3::Forward();
    EXPECT_LT(Vec3::Angle(Door()->doorOpen * Vec3::Forward(), hinge), 0.01f);
    EXPECT_LT(Vec3::Angle(Door()->doorOpen2 * Vec3::Forward(), hinge), 0.01f);
}

TEST_F(DoorTest, SwingEasesOutAndReversesFromWhereItIs) {
    LoadDoor(0);
    Door()->Action();  // the player is on +z: towards doorOpen (+90)
    // The first step comes at once and covers frame-time x rate of the way, each next one the same share of the rest.
    EXPECT_NEAR(AngleTo(Door()->doorClosed), 90.0f * 7.0f / 60.0f, 1.0f);
    Frames(1);
    EXPECT_NEAR(AngleTo(Door()->doorClosed), 90.0f * (1 - (53.0f / 60) * (53.0f / 60)), 1.5f);
    Frames(5);
    EXPECT_TRUE(Door()->moving);
    const float partWay = AngleTo(Door()->doorClosed);
    ASSERT_GT(partWay, 20.0f);
    ASSERT_LT(partWay, 80.0f);
    // Acting on an opening door closes it, from where it is.
    Door()->Action();
    EXPECT_EQ(Door()->doorStatus, 0);
    Frames(1);
    EXPECT_LT(AngleTo(Door()->doorClosed), partWay);
    // Acting on a closing door (state 0 while swinging) opens it again.
    Frames(3);
    Door()->Action();
    EXPECT_EQ(Door()->doorStatus, 1);
    Seconds(2.0);
    EXPECT_EQ(AngleTo(Door()->doorOpen), 0.0f);
    EXPECT_FALSE(Door()->moving);
}

TEST_F(DoorTest, HandlePressDelaysOnlyTheFirstSwingAndASecondActionRestartsIt) {
    LoadDoor(0, "", "", R"({"name": "Handle", "components": [{"type": "LegacyAnimation", "clips": ["HandleDown"]}]})");
    Door()->Action();
    Seconds(0.35);
    EXPECT_EQ(AngleTo(Door()->doorClosed), 0.0f);  // the handle goes down first
    EXPECT_FALSE(Door()->moving);
    Door()->Action();  // during the press: closes, and the press starts over
    EXPECT_EQ(Door()->doorStatus, 0);
    Door()->Action();
    EXPECT_EQ(Door()->doorStatus, 1);
    Seconds(0.35);
    EXPECT_EQ(AngleTo(Door()->doorClosed), 0.0f);
    Seconds(0.1);
    EXPECT_GT(AngleTo(Door()->doorClosed), 1.0f);
    EXPECT_TRUE(Door()->moving);
    // Stopped half-way, the door is still moving: the next swing skips the press.
    Door()->Action();
    Frames(1);
    EXPECT_TRUE(Door()->moving);
    const float before = AngleTo(Door()->doorClosed);
    Frames(1);
    EXPECT_LT(AngleTo(Door()->doorClosed), before);
}

TEST_F(DoorTest, ContactDoorClosesBehindThePlayerOnceTheyAreFarEnough) {
    LoadDoor(0, "", "\"interactOnCollision\": true");
    ASSERT_TRUE(Door()->onCollision);
    PlayerAt({0.45f, 0.9f, 0.6f});
    Door()->Action();  // the body walked into it
    ASSERT_EQ(Door()->doorStatus, 1);
    Door()->Action();  // further contact while open changes nothing
    EXPECT_EQ(Door()->doorStatus, 1);

    // Through the doorway and on: within 1.7 (horizontally) it stays open.
    PlayerAt({0.45f, 5.0f, -1.0f});  // height does not count
    Seconds(3.0);
    EXPECT_EQ(Door()->doorStatus, 1);

    PlayerAt({0.0f, 0.9f, -1.75f});
    const double walkedAway = world.GetTime().time;
    while (Door()->doorStatus != 0 && world.GetTime().time < walkedAway + 1.0) Frames(1);
    EXPECT_EQ(Door()->doorStatus, 0);
    EXPECT_LE(world.GetTime().time - walkedAway, 0.1 + 2 * kFrame + 1e-6);
    Seconds(2.0);
    EXPECT_EQ(AngleTo(Door()->doorClosed), 0.0f);
    EXPECT_EQ(world.Routines().RunningCount(), 0u);  // the watcher ended with the close
}

TEST_F(DoorTest, OpenedByHandTheDoorTakesTheFirstSideAndNeverClosesByItself) {
    LoadDoor(0, "", "\"interactOnCollision\": true");
    PlayerAt({0.45f, 0.9f, -1.2f});  // an enemy behind it would open it towards itself all the same
    Door()->OpenDoorManual();
    EXPECT_EQ(Door()->doorStatus, 1);
    PlayerAt({0, 0.9f, -8});
    Seconds(3.0);
    EXPECT_EQ(Door()->doorStatus, 1);
    EXPECT_EQ(AngleTo(Door()->doorOpen), 0.0f);
    Door()->Action2();
    EXPECT_EQ(Door()->doorStatus, 0);
    Seconds(2.0);
    EXPECT_EQ(AngleTo(Door()->doorClosed), 0.0f);
}

TEST_F(DoorTest, LockAndUnlockSwitchTheInteractablesFlag) {
    LoadDoor(0, "", "\"locked\": true");
    Door()->UnlockDoor();
    EXPECT_FALSE(Lock()->locked);
    Door()->LockDoor();
    EXPECT_TRUE(Lock()->locked);
    // The door itself does not refuse: the lock is the Interactable's.
    Door()->OpenDoorManual();
    EXPECT_EQ(Door()->doorStatus, 1);
}

TEST_F(DoorTest, OpeningAndClosingPlayOneOfTwoClipsAndAMissingPickStaysSilent) {
    LoadDoor(0, R"("doorOpenSound": "DoorCreak", "doorOpenSound2": "DoorCreak", "doorCloseSound": "DoorSlam")");
    AudioSource* emitter = Obj("Door")->GetComponent<AudioSource>();
    Door()->Action();
    EXPECT_TRUE(emitter->IsPlaying());

    Random::Seed(7);
    int silent = 0, heard = 0;
    for (int i = 0; i < 20; ++i) {
        Seconds(1.6);  // the last clip has ended
        Door()->Action2();  // only one of the two closing clips is set
        (emitter->IsPlaying() ? heard : silent)++;
    }
    EXPECT_GT(silent, 3);
    EXPECT_GT(heard, 3);
}

TEST_F(DoorTest, WithoutAPlayerTheDoorStillWorksAndStaysOpen) {
    Load(R"({"objects": [{"prefab": "GameManager"}, {"name": "Door", "position": [0, 0, 3], "components": [
        {"type": "Interactable", "interactOnCollision": true}, {"type": "objDoor"}]}]})");
    Frames(1);
    Door()->Action();  // as if from the origin: the -z side
    EXPECT_EQ(Door()->doorStatus, 2);
    Seconds(2.0);
    EXPECT_EQ(Door()->doorStatus, 2);
}

TEST_F(DoorTest, BadlyWiredDoorsAreRefusedAtLoadWithTheObjectAndReason) {
    struct Case {
        const char* components;
        const char* message;
    };
    const Case cases[] = {
        {R"({"type": "Interactable"}, {"type": "objDoor", "doorStatus": 1})",
         "Bad.json: /Objects/Door_1: objDoor.doorStatus: run-time state (read-only); a scene cannot set it"},
        {R"({"type": "objDoor"})", "Bad.json: /Objects/Door_1: objDoor: needs an Interactable on the same object"},
        {R"({"type": "Interactable"}, {"type": "objDoor", "doorOpenSound": "DoorCreak"})",
         "Bad.json: /Objects/Door_1: objDoor: has door sounds but no AudioSource"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.components);
        const std::string err = LoadError(R"({"objects": [{"name": "Objects", "children": [
            {"name": "Door_1", "components": [)" + std::string(c.components) + "]}]}]}",
                                          "Bad");
        EXPECT_EQ(err.substr(0, std::string(c.message).size()), c.message) << err;
    }
}

}  // namespace
}  // namespace nw::test

namespace nw::test {
namespace {

class DoorPrefabTest : public PlayerFixture {};

TEST_F(DoorPrefabTest, ThePlayerAimsAtTheLeafEnemiesMeetTheDoorAndItsCallListOpensIt) {
    LoadRoom(R"(, {"prefab": "GameManager"}, {"prefab": "Door", "name": "Door_1"}, {"prefab": "ContactDoor", "name": "Door_2", "position": [3, 0, 0]})",
             {0.45f, 0.9f, -1.5f});
    Frames(2);
    objDoor* door = Obj("Door_1")->GetComponent<objDoor>();
    ASSERT_NE(door, nullptr);
    EXPECT_FALSE(door->onCollision);
    EXPECT_TRUE(Obj("Door_2")->GetComponent<objDoor>()->onCollision);

    // The interaction ray's layers see the leaf, whose parent carries the lock.
    const std::uint32_t aim = world.Layers().GetMask({"Default", "Enemies", "Tool", "Ignore Player"});
    auto hit = Physics::Raycast(world, Vec3{0.45f, 1.2f, -1.0f}, Vec3::Forward(), 5.0f, aim);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object, Obj("Door_1/Leaf"));
    EXPECT_TRUE(hit->object->CompareTag("Interactable"));
    EXPECT_EQ(hit->object->GetComponentInParent<Interactable>(), Obj("Door_1")->GetComponent<Interactable>());
    // A zombie's door ray (the default layers) meets the object that carries objDoor.
    auto zombie = Physics::Raycast(world, Vec3{0.45f, 1.0f, 1.0f}, -Vec3::Forward(), 1.7f);
    ASSERT_TRUE(zombie);
    EXPECT_EQ(zombie->object, Obj("Door_1"));
    EXPECT_TRUE(zombie->object->CompareTag("Interactable"));

    Obj("Door_1")->GetComponent<Interactable>()->actionEvent.Invoke();
    EXPECT_EQ(door->doorStatus, 2);  // away from the player on the -z side
    Seconds(2.5);
    EXPECT_GT(Obj("Door_1")->transform.TransformPoint({0.9f, 0, 0}).z, 0.8f);
    // Open, the doorway is free for the aiming ray.
    EXPECT_FALSE(Physics::Raycast(world, Vec3{0.45f, 1.2f, -1.0f}, Vec3::Forward(), 1.5f, aim));
}

// The zombies' door probe looks at the doors' boxes before it casts its ray; it
// must name the door the ray alone names, from everywhere around a door in a
// wall, a free-standing door behind a pillar and a contact door, closed, mid-swing
// and open.
TEST_F(DoorPrefabTest, TheDoorProbeFindsTheDoorItsRayFindsClosedSwingingAndOpen) {
    Load(R"({"settings": {"nav": {"agentRadius": 0.3}}, "objects": [
      {"prefab": "GameManager"},
      {"prefab": "PlayerRig", "position": [0, 0.9, 0.6]},
      {"name": "Level", "building": {"defaults": {"height": 2.8, "doorWidth": 1.2}, "rooms": [
        {"name": "Hall", "x": [-3, 3], "z": [0, 5],
         "doors": [{"wall": "north", "at": 0, "width": 1.0, "object": {"prefab": "Door", "name": "Door", "position": [-0.5, 0, 5]}}]},
        {"name": "Cellar", "x": [-3, 3], "z": [5, 11]}]}},
      {"prefab": "Door", "name": "Free", "position": [4, 0, 6], "rotation": [0, 90, 0]},
      {"name": "Pillar", "position": [3.4, 1.0, 5.6], "components": [{"type": "BoxCollider", "size": [0.3, 2, 0.3]}]},
      {"prefab": "ContactDoor", "name": "Contact", "position": [4, 0, 2]},
      {"prefab": "Zombie", "name": "Z", "position": [1.5, 0, 3.5]}]})");
    Frames(2);
    const auto byRay = [&](Vec3 origin, Vec3 direction, float length) -> objDoor* {
        auto hit = Physics::Raycast(world, origin, direction, length);
        if (!hit || !hit->object->CompareTag("Interactable")) return nullptr;
        return hit->object->GetComponent<objDoor>();
    };
    const auto sweep = [&](const char* when) {
        SCOPED_TRACE(when);
        int found = 0, mismatched = 0;
        for (float x = -3.0f; x <= 5.5f; x += 0.25f) {
            for (float z = 0.5f; z <= 7.5f; z += 0.25f) {
                for (int k = 0; k < 16; ++k) {
                    const float a = static_cast<float>(k) * 22.5f * mathf::kDeg2Rad;
                    const Vec3 origin{x, Enemy::kDoorRayHeight, z}, direction{std::sin(a), 0, std::cos(a)};
                    objDoor* probe = objDoor::FirstAlong(world, origin, direction, Enemy::kDoorRayLength);
                    objDoor* ray = byRay(origin, direction, Enemy::kDoorRayLength);
                    if (probe != ray && ++mismatched <= 5) ADD_FAILURE() << ToString(origin) << " heading " << k;
                    found += ray ? 1 : 0;
                }
            }
        }
        EXPECT_EQ(mismatched, 0);
        EXPECT_GT(found, 50);  // the sweep meets doors often enough to mean something
    };
    sweep("closed");
    const std::vector<objDoor*> doors = world.FindObjectsOfType<objDoor>();
    ASSERT_EQ(doors.size(), 3u);
    for (objDoor* d : doors) d->OpenDoorManual();
    Seconds(0.7);
    sweep("swinging");
    Seconds(2.0);
    sweep("open");
}

}  // namespace
}  // namespace nw::test
