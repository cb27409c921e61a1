// Doors played through the player: the real rig aims, presses the action key
// and walks, and the real Interactable wires the doors.
#include <gtest/gtest.h>

#include "InteractionFixture.h"
#include "world/objDoor.h"

namespace nw::test {
namespace {

class DoorPlayTest : public InteractionFixture {
protected:
    objDoor* Door(const std::string& name) { return Obj(name)->GetComponent<objDoor>(); }
};

TEST_F(DoorPlayTest, AimedAtAndActedOnADoorOpensAwayAndAPlainLockHoldsUntilUnlocked) {
    LoadGallery(R"(, {"prefab": "Door", "name": "Door_1", "position": [-0.47, 0, 1.2],
                      "components": [{"type": "Interactable", "locked": true}]})");
    ASSERT_EQ(Engine()->lastRecognized.Get(), Obj("Door_1/Leaf"));  // the leaf is what the ray meets
    Press();
    Seconds(1.0);
    EXPECT_EQ(Door("Door_1")->doorStatus, 0);  // locked: refuses
    Door("Door_1")->UnlockDoor();
    Press();
    EXPECT_EQ(Door("Door_1")->doorStatus, 2);  // the player is on the -z side
    Seconds(1.5);
    EXPECT_GT(Obj("Door_1")->transform.TransformPoint({0.9f, 0, 0}).z, 2.0f);  // swung away, into the far side
    Key(KeyCode::W, true);  // walk through: a door opened by hand stays open
    Seconds(2.0);
    Key(KeyCode::W, false);
    EXPECT_GT(Position().z, 4.0f);
    Seconds(1.0);
    EXPECT_EQ(Door("Door_1")->doorStatus, 2);
}

TEST_F(DoorPlayTest, AContactDoorOpensForTheWalkingBodyAndClosesBehindIt) {
    LoadGallery(R"(, {"prefab": "ContactDoor", "name": "Door_2", "position": [-0.47, 0, 2]})");
    Key(KeyCode::W, true);
    for (int frame = 0; frame < 240 && Door("Door_2")->doorStatus == 0; ++frame) Frames(1);
    const int statusSeen = Door("Door_2")->doorStatus;
    double passedFar = -1;
    ASSERT_EQ(statusSeen, 2);  // away from a body coming from -z
    EXPECT_LT(Position().z, 2.0f);  // before the body reached the leaf
    while (Position().z < 5.0f && world.GetTime().time < 10) {
        Frames(1);
        const Vec3 p = Position();
        if (passedFar < 0 && Horizontal(p, {-0.47f, 0, 2}) > objDoor::kAutoCloseDistance) passedFar = world.GetTime().time;
        if (Door("Door_2")->doorStatus == 0) break;
    }
    Key(KeyCode::W, false);
    ASSERT_GT(passedFar, 0);
    while (Door("Door_2")->doorStatus != 0 && world.GetTime().time < passedFar + 1) Frames(1);
    EXPECT_EQ(Door("Door_2")->doorStatus, 0);
    EXPECT_LE(world.GetTime().time - passedFar, 0.1 + 3 * kFrame);
    EXPECT_GT(Position().z, 2.5f);  // it closed behind the player, who walked through
}

}  // namespace
}  // namespace nw::test
