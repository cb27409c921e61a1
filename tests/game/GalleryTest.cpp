// The Gallery played end to end: the real scene, the player placed beside each
// thing, aiming with the mouse and acting with the developer key.
#include <gtest/gtest.h>

#include <cmath>

#include "InteractionFixture.h"
#include "input/EditorMouseLook.h"
#include "world/objDoor.h"
#include "world/objDrawer.h"

namespace nw::test {
namespace {

class GalleryTest : public InteractionFixture {
protected:
    void SetUp() override {
        InteractionFixture::SetUp();
        ASSERT_EQ(world.LoadSceneNow("Gallery"), "");
        Seconds(0.5);
    }
    objDoor* Door(const std::string& name) { return Obj("Objects/" + name)->GetComponent<objDoor>(); }
    SceneObject* Camera() { return PlayerObject()->Find("Body/UpperBody/Head/Camera"); }
    // Stands the player at (x, z) and turns the view onto a point, as the mouse would.
    void StandAndAim(float x, float z, Vec3 point) {
        ThePlayer()->SetNewPosition({x, 0.9f, z}, true);
        Frames(2);
        const Vec3 eye = Camera()->transform.Position();
        const Vec3 d = point - eye;
        const float yaw = std::atan2(d.x, d.z) * 57.29578f;
        const float pitch = -std::atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z)) * 57.29578f;
        const float bodyYaw = PlayerObject()->Find("Body")->transform.EulerAngles().y;
        const float headPitch = PlayerObject()->GetComponentInChildren<EditorMouseLook>()->Pitch();
        Look(mathf::DeltaAngle(bodyYaw, yaw), pitch - headPitch);
        Frames(2);
    }
    std::string Aimed() { return Engine()->target; }
};

TEST_F(GalleryTest, EachThingOnTheWalkDoesWhatTheGuideSays) {
    // The cellar door refuses without the key.
    StandAndAim(0, 3.8f, {0, 1.5f, 4.97f});
    EXPECT_EQ(Aimed(), "Objects/Door_Key/Leaf");
    Press();
    Seconds(0.5);
    EXPECT_EQ(Door("Door_Key")->doorStatus, 0);

    // The key glides into the tray and opens it; it is used up.
    StandAndAim(-1.8f, 1.1f, {-1.8f, 0.83f, 2});
    EXPECT_EQ(Aimed(), "Objects/Key_Brass");
    Press();
    Seconds(1.5);
    ASSERT_EQ(Tray()->ChildCount(), 1);
    StandAndAim(0, 3.8f, {0, 1.5f, 4.97f});
    Press();
    EXPECT_EQ(Door("Door_Key")->doorStatus, 2);  // away from the player, into the hall
    Seconds(1.0);
    EXPECT_EQ(Tray()->ChildCount(), 0);

    // The casket waits for stage 30, which the bell sets, as often as it is rung.
    SceneObject* glow = Obj("Objects/Enable")->FindChild("CasketGlow");
    StandAndAim(-1.3f, 8, {-2.2f, 0.65f, 8});
    EXPECT_EQ(Aimed(), "Objects/Casket");
    Press();
    EXPECT_FALSE(glow->ActiveSelf());
    StandAndAim(1.3f, 7, {2.2f, 1.25f, 7});
    EXPECT_EQ(Aimed(), "Objects/Bell");
    Press();
    Press();
    EXPECT_EQ(Man()->Stage, 30);
    EXPECT_EQ(log.Count("Go To Stage 30"), 2);
    StandAndAim(-1.3f, 8, {-2.2f, 0.65f, 8});
    Press();
    EXPECT_TRUE(glow->ActiveSelf());

    // The iron door stays shut until the lever, which works once, unlocks it.
    StandAndAim(0, 9.8f, {0, 1.5f, 10.97f});
    EXPECT_EQ(Aimed(), "Objects/Door_Lever/Leaf");
    Press();
    Seconds(0.5);
    EXPECT_EQ(Door("Door_Lever")->doorStatus, 0);
    StandAndAim(2.2f, 10.2f, {2.9f, 1.3f, 10.2f});
    EXPECT_EQ(Aimed(), "Objects/Lever");
    Press();
    EXPECT_FALSE(Thing("Objects/Door_Lever")->locked);
    EXPECT_TRUE(Thing("Objects/Lever")->_used);
    StandAndAim(0, 9.8f, {0, 1.5f, 10.97f});
    Press();
    EXPECT_EQ(Door("Door_Lever")->doorStatus, 2);

    // The drawer slides out and back.
    objDrawer* drawer = Obj("Objects/Drawer")->GetComponent<objDrawer>();
    StandAndAim(-1.2f, 13.5f, {-2.42f, 0.7f, 13.5f});
    EXPECT_EQ(Aimed(), "Objects/Drawer/Model");
    Press();
    EXPECT_TRUE(drawer->_State);
    Seconds(1.5);
    EXPECT_NEAR(Obj("Objects/Drawer/Model")->transform.Position().x, -2.45f + 0.6f, 0.02f);
    StandAndAim(-1.2f, 13.5f, {-1.82f, 0.7f, 13.5f});  // its front, now out
    EXPECT_EQ(Aimed(), "Objects/Drawer/Model");
    Press();
    EXPECT_FALSE(drawer->_State);

    // Stepping on the loose board lights the lamp.
    StandAndAim(1.2f, 12.9f, {1.2f, 1.6f, 20});
    Key(KeyCode::W, true);
    Seconds(0.7);
    Key(KeyCode::W, false);
    EXPECT_TRUE(Obj("Objects/Enable")->FindChild("StudyLamp")->ActiveSelf());

    // The swing door opens for the body walking into it and closes behind it.
    StandAndAim(0, 15.5f, {0, 1.6f, 20});
    Key(KeyCode::W, true);
    Seconds(1.0);
    EXPECT_NE(Door("Door_Auto")->doorStatus, 0);
    Seconds(1.2);
    Key(KeyCode::W, false);
    EXPECT_GT(Position().z, 18.5f);
    Seconds(0.5);
    EXPECT_EQ(Door("Door_Auto")->doorStatus, 0);
}

}  // namespace
}  // namespace nw::test
