/*
 * Drives the player through each control scheme inside a simulated world and checks the resulting
 * speed, view direction and object visibility. A test loads a level, a small room or bare scene
 * objects, feeds keys, axes, touch or head turns through the fixture, steps frames, then reads the
 * player's position or component state. Speeds are measured as distance over simulated seconds, so
 * a short run-in usually comes first to let the speed settle. View changes add up within a test,
 * so the order of the Look calls decides the angle at each check.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "PlayerFixture.h"
#include "input/ControllerMovement.h"
#include "input/DependOnInputMode.h"
#include "input/EditorMouseLook.h"
#include "input/OculusGamepadCheck.h"
#include "input/OculusModeCheck.h"
#include "input/TouchControls.h"
#include "input/TouchMovement.h"
#include "input/VRMovement.h"
#include "interaction/Interactions.h"
#include "platform/render/CameraComponent.h"
#include "platform/vr/VRRuntime.h"
#include "settings/Settings.h"

namespace nw::test {
namespace {

class MovementTest : public PlayerFixture {
protected:
    // A root object by name, active or not.
    SceneObject* Root(const std::string& name) {
        // Returns the first root with that name, or null when none matches; children are not
        // searched.
        for (SceneObject* o : world.Roots())
            if (o->Name() == name) return o;
        return nullptr;
    }
    // Level_1 in viewer play, through the menu so the settings object exists; the player's tilt walk.
    VRMovement* StartHeadTiltPlay() {
        // The loop sets useVR after the menu load, so the flag is already on when Level_1 loads. A
        // failed load is reported with ADD_FAILURE, since the ASSERT macros can't be used in a
        // function that returns a value, and the null result makes the caller's own assertion stop
        // the test.
        for (const char* scene : {"MainMenu", "Level_1"}) {
            if (const std::string error = world.LoadSceneNow(scene); !error.empty()) {
                ADD_FAILURE() << scene << ": " << error;
                return nullptr;
            }
            Settings::Instance()->useVR = true;  // set once the menu made the settings object
        }
        Seconds(0.5);
        return PlayerObject()->GetComponent<VRMovement>();
    }
    // Horizontal distance covered in seconds of play.
    float Walked(double seconds) {
        // Measures the straight line between start and end, not the path, so a turn or a wall on
        // the way gives a smaller figure. Callers must leave enough free floor ahead.
        const Vec3 from = Position();
        Seconds(seconds);
        return Horizontal(from, Position());
    }
};

TEST_F(MovementTest, DeveloperSchemeWalksAndRunsInTheFirstLevel) {
    // LoadSceneNow returns the error text, so an empty string means the scene loaded.
    ASSERT_EQ(world.LoadSceneNow("Level_1"), "");
    Seconds(0.5);
    EXPECT_TRUE(log.Contains("DevMode"));
    Key(KeyCode::W, true);
    const Vec3 start = Position();
    Seconds(2.0);
    Key(KeyCode::W, false);
    Seconds(0.1);
    EXPECT_NEAR(Horizontal(start, Position()), 5.8f, 0.1f);  // 2.9 units per second
    EXPECT_GT(Position().z, start.z);

    ThePlayer()->SetNewPosition(start, true);  // the room is not long enough for all of it
    Key(KeyCode::W, true);
    Key(KeyCode::LeftShift, true);
    // The run-in keeps the change of speed out of the measured second.
    Seconds(0.1);
    EXPECT_NEAR(Walked(1.0), 3.6f, 0.05f);
    // Up and left together: the request (-1, 1) is capped to the walking speed.
    ThePlayer()->SetNewPosition(start, true);
    // Without the cap the diagonal would have length 1.41 and cover about 4.1 units in the second
    // instead of 2.9.
    Key(KeyCode::LeftShift, false);
    Key(KeyCode::A, true);
    Seconds(0.1);
    EXPECT_NEAR(Walked(1.0), 2.9f, 0.05f);
    Key(KeyCode::W, false);
    Key(KeyCode::A, false);
    Seconds(0.1);
    EXPECT_NEAR(Walked(0.5), 0.0f, 1e-3f);
}

TEST_F(MovementTest, GamepadAxisInvertedWalksBackwardsAtAThird) {
    LoadRoom(SettingsObject(R"("yAxis": "PadY", "yAxisInv": true, "xAxis": "PadX")"));
    Frames(1);
    ThePlayer()->InitControlsVRGamepad();
    // Full positive deflection, inverted by yAxisInv, must move the player towards negative z: 2.9
    // / 3 is about 0.97 units in the measured second.
    SetAxis("PadY", 1);
    Seconds(0.2);
    const float z = Position().z;
    Seconds(1.0);
    EXPECT_NEAR(Position().z - z, -2.9f / 3, 0.03f);
}

TEST_F(MovementTest, AReleasedTouchJoystickStopsThePlayerAtOnce) {
    LoadRoom(SettingsObject());
    Frames(1);
    ThePlayer()->InitControlsTouchscreen();
    auto* touch = PlayerObject()->GetComponent<TouchMovement>();
    Frames(1);
    // A report counts for one frame only, so a held joystick has to call this every frame. The
    // stick's (0, 1) arrives as moveDirection (0, 1, 0).
    touch->GrabSpeed({0, 1});
    Frames(1);
    EXPECT_EQ(touch->moveDirection, Vec3(0, 1, 0));
    Frames(1);  // no report this frame
    EXPECT_EQ(touch->moveDirection, Vec3::Zero());
    EXPECT_EQ(Mover()->_MoveInput, Vec3::Zero());
}

TEST_F(MovementTest, TheMouseDragsTheOnScreenJoystickInPhonePlay) {
    StartFromMenu("Level_1");
    Seconds(0.5);
    ASSERT_TRUE(PlayerObject()->Find("Interface/TouchControls")->ActiveSelf());
    // The joystick's base is centred 190 reference pixels in from the bottom-left corner.
    MouseTo({190, 190});
    MouseButton(true);
    Frames(2);
    MouseTo({190, 400});  // the knob pushed fully up
    Seconds(0.3);
    EXPECT_NEAR(Walked(1.0), 2.9f, 0.1f);
    MouseButton(false);
    Seconds(0.1);
    EXPECT_NEAR(Walked(0.5), 0.0f, 1e-3f);
}

TEST_F(MovementTest, HeadTiltWalksRunsAndStopsWithItsHysteresis) {
    VRMovement* vr = StartHeadTiltPlay();
    ASSERT_TRUE(vr && vr->Enabled());
    EXPECT_FLOAT_EQ(Mover()->_actMaxSpeed, 0.0f);
    EXPECT_NEAR(Walked(0.5), 0.0f, 1e-3f);

    // Look adds to the current view. The pitches in this test run 0, 20, 40, 25, 10, 75 and back
    // to 25 degrees, and a changed step shifts all the later ones.
    Look(0, 20);  // 20 degrees down: walking
    Seconds(1.0);
    EXPECT_TRUE(vr->moveForward);
    EXPECT_TRUE(vr->_Walkmode);
    EXPECT_NEAR(Walked(1.0), 2.9f, 0.1f);

    const Vec3 start = Position();
    ThePlayer()->SetNewPosition({0, start.y, -2}, true);  // room enough ahead
    Look(0, 20);  // 40 degrees: running
    Frames(2);  // the head turns after this frame's movement has read the view
    EXPECT_TRUE(log.Contains("RunMode"));
    Seconds(1.0);
    EXPECT_NEAR(Mover()->_actMaxSpeed, 3.6f, 0.1f);
    EXPECT_NEAR(Walked(1.0), 3.6f, 0.1f);

    Look(0, -15);  // 25 degrees: back to walking
    Frames(2);
    EXPECT_TRUE(log.Contains("WalkMode"));
    Seconds(1.0);
    EXPECT_NEAR(Mover()->_actMaxSpeed, 2.9f, 0.1f);

    Look(0, -15);  // 10 degrees: stops at once
    Frames(2);
    EXPECT_FALSE(vr->moveForward);
    EXPECT_FLOAT_EQ(Mover()->_actMaxSpeed, 0.0f);

    Look(0, 65);  // 75 degrees, at the feet: no walking either
    Seconds(0.5);
    EXPECT_FALSE(vr->moveForward);
    EXPECT_NEAR(Walked(0.5), 0.0f, 1e-3f);

    // The interaction engine holds the player while the reticle rests on a door.
    Look(0, -50);  // 25 degrees
    Seconds(0.2);
    ASSERT_TRUE(vr->moveForward);
    // The view stays at 25 degrees throughout the hold, a tilt that would otherwise start the walk
    // again. After AllowMovement(true) no SetMove(true) is needed: the tilt alone resumes it.
    vr->AllowMovement(false);
    vr->SetMove(false);
    Seconds(0.2);
    EXPECT_NEAR(Walked(0.5), 0.0f, 1e-3f);
    vr->AllowMovement(true);
    ThePlayer()->SetNewPosition({0, start.y, -2}, true);
    Seconds(1.0);
    EXPECT_GT(Walked(0.5), 1.0f);
}

TEST_F(MovementTest, HeadTiltDoesNotWalkAHiddenPlayerOutOfTheHidingSpot) {
    VRMovement* vr = StartHeadTiltPlay();
    ASSERT_TRUE(vr && vr->Enabled());

    Look(0, 20);  // already walking when the crouch comes
    Seconds(0.5);
    ASSERT_TRUE(vr->moveForward);
    // SwitchStanding is a toggle: this call crouches the player and the same call below stands
    // them up again.
    ThePlayer()->SwitchStanding();
    ASSERT_FALSE(ThePlayer()->_IsStanding);
    Frames(2);
    EXPECT_FALSE(vr->moveForward);
    for (float down : {0.0f, 20.0f, -10.0f}) {  // 20, 40 and 30 degrees down
        Look(0, down);
        Seconds(0.5);
        EXPECT_FALSE(vr->moveForward) << down;
        EXPECT_NEAR(Walked(0.5), 0.0f, 1e-3f) << down;
    }

    // The view is still 30 degrees down from the last loop step, so walking resumes without
    // another Look.
    ThePlayer()->SwitchStanding();  // stood up: the tilt walks again
    Seconds(1.0);
    EXPECT_TRUE(vr->moveForward);
    EXPECT_GT(Walked(0.5), 0.5f);
}

TEST_F(MovementTest, SchemeOnlyObjectsStayOnlyUnderTheirInputMode) {
    struct Case {
        ControlScheme written;  // by the control set-up
        const char* required;   // the object's _InputMode as the scene writes it: a number or a name
        bool kept;
    };
    // The required value is pasted into the JSON as it stands, so a name carries its own quotes.
    // The value 1 is tried with two schemes: Touchscreen keeps the object, OculusVR removes it.
    const Case cases[] = {{ControlScheme::Developer, "0", true},
                          {ControlScheme::OculusVR, "1", false},
                          {ControlScheme::Touchscreen, "1", true},
                          {ControlScheme::VR, "4", false},
                          {ControlScheme::VRGamepad, "\"VRGamepad\"", true}};
    for (const Case& c : cases) {
        LoadRoom(R"(, {"name": "Hint", "components": [{"type": "DependOnInputMode", "_InputMode": )" +
                 std::string(c.required) + "}]}");
        // Written after the room is loaded and before the frames run, so the component compares
        // against this case's scheme.
        PlayerObject()->GetComponentInChildren<Interactions>(true)->InputMode = c.written;
        Frames(2);
        EXPECT_EQ(Obj("Hint") != nullptr, c.kept) << ControlSchemeName(c.written) << " / " << c.required;
    }
}

TEST_F(MovementTest, TheControllerPromptShowsExactlyWhileNoControllerIsConnected) {
    // The prompt starts inactive, so the first check proves that the component switches it on.
    Load(R"({"objects": [{"name": "Check", "components": [{"type": "OculusGamepadCheck", "_Text": "Prompt"}]},
                         {"name": "Prompt", "active": false}]})");
    SceneObject* prompt = Root("Prompt");
    Frames(1);
    EXPECT_TRUE(prompt->ActiveSelf());  // no device: no controller
    VRRuntime* vr = VRRuntime::Of(world);
    // Loading the device is enough to hide the prompt: its controller counts as connected until it
    // is powered off.
    vr->LoadDeviceByName("oculus");
    Frames(1);
    EXPECT_FALSE(prompt->ActiveSelf());
    vr->SetControllerPowered(false);
    Frames(1);
    EXPECT_TRUE(prompt->ActiveSelf());
    vr->SetControllerPowered(true);
    Frames(1);
    EXPECT_FALSE(prompt->ActiveSelf());
}

TEST_F(MovementTest, TheBuildSwitchShowsOneOfTwoObjects) {
    // Both objects start in the opposite state to the one expected without settings, so the first
    // load must flip both.
    const std::string objects = R"(
      {"name": "Switch", "components": [{"type": "OculusModeCheck", "_NormalObject": "Normal", "_OculusObject": "Headset"}]},
      {"name": "Normal", "active": false}, {"name": "Headset"})";
    Load(R"({"objects": [)" + objects + "]}");
    Frames(1);
    SceneObject* normal = Root("Normal");
    SceneObject* headset = Root("Headset");
    EXPECT_TRUE(log.Contains("Can't find Settings for OculusActivate Script"));
    EXPECT_TRUE(normal->ActiveSelf());
    EXPECT_FALSE(headset->ActiveSelf());
    Frames(1);
    // Only the component goes; its object must still be there for this lookup.
    EXPECT_EQ(Obj("Switch")->GetComponent<OculusModeCheck>(), nullptr);  // removed itself

    Load(R"({"objects": [{"name": "Settings", "tag": "Settings", "components": [{"type": "Settings", "OculusVR": true}]},)" +
         objects + "]}");
    Frames(1);
    // The second load replaces the scene, so both objects are looked up again instead of using the
    // earlier pointers.
    EXPECT_FALSE(Root("Normal")->ActiveSelf());
    EXPECT_TRUE(Root("Headset")->ActiveSelf());
}

TEST_F(MovementTest, TouchControlModesSwitchTheirButtons) {
    LoadRoom(SettingsObject());
    Frames(1);
    SceneObject* controls = PlayerObject()->Find("Interface/TouchControls");
    controls->SetActive(true);
    auto* modes = controls->GetComponent<TouchControls>();
    struct Case {
        void (TouchControls::*mode)();
        bool stick, action, second;
    };
    // The modes run in turn on the same controls, so each must also undo the one before: Watching
    // turns off the stick and second button that Interact left on, and Standard brings them back
    // while hiding the action button.
    const Case cases[] = {{&TouchControls::Mode_Interact, true, true, true},
                          {&TouchControls::Mode_Watching, false, true, false},
                          {&TouchControls::Mode_Standard, true, false, true}};
    for (const Case& c : cases) {
        (modes->*c.mode)();
        EXPECT_EQ(controls->Child(0)->ActiveSelf(), c.stick);
        EXPECT_TRUE(controls->Child(1)->ActiveSelf());  // never switched
        EXPECT_EQ(controls->Child(2)->ActiveSelf(), c.action);
        EXPECT_EQ(controls->Child(3)->ActiveSelf(), c.second);
    }
}

TEST_F(MovementTest, MouseLookYawsTheBodyAndPitchesTheHeadWithinLimits) {
    LoadRoom();
    Frames(1);
    ThePlayer()->InitControlsDeveloper();
    SceneObject* head = PlayerObject()->Find("Body/UpperBody/Head");
    auto* look = head->GetComponent<EditorMouseLook>();
    ASSERT_NE(look, nullptr);
    Look(30, 10);
    Frames(2);
    // The yaw is read from the body and the pitch from the head's local angles, as the look is
    // split between the two.
    EXPECT_NEAR(PlayerObject()->FindChild("Body")->transform.EulerAngles().y, 30, 1e-3f);
    EXPECT_NEAR(head->transform.LocalEulerAngles().x, 10, 1e-3f);
    Look(0, 200);  // far past straight down
    Frames(2);
    // 10 + 200 degrees is held at the limit of 80.
    EXPECT_NEAR(look->Pitch(), 80, 1e-3f);
    look->invertY = true;
    look->sensitivity = 0.5f;
    Look(0, 40);
    Frames(2);
    // Inverted and halved, 40 degrees become 20 upwards: 80 - 20 = 60. The count starts from the
    // limit; had the overshoot to 210 been kept, the pitch would still read 80.
    EXPECT_NEAR(look->Pitch(), 60, 1e-3f);
    // The camera's view turns with them, so walking follows the look.
    const Vec3 forward = ThePlayer()->cam->GetTransform().Forward();
    // The heading is measured from the z axis towards x. The 60 degree pitch shortens x and z by
    // the same factor, so their ratio still gives the 30 degree yaw.
    EXPECT_NEAR(std::atan2(forward.x, forward.z) * mathf::kRad2Deg, 30, 0.1f);
}

}  // namespace
}  // namespace nw::test
