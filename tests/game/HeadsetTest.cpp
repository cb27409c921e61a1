#include <gtest/gtest.h>

#include <cmath>

#include "PlayerFixture.h"
#include "input/OculusMovement.h"
#include "platform/render/CameraComponent.h"
#include "platform/render/PostEffectSettings.h"
#include "platform/services/Application.h"
#include "menus/VRPauseMenu.h"
#include "platform/vr/ScreenFade.h"
#include "platform/vr/VRRuntime.h"
#include "settings/Options.h"
#include "settings/Settings.h"

namespace nw::test {
namespace {

// The headset scheme on a floor: a settings object with OculusVR and a game
// manager, so the player is set up as the headset build sets it up.
class HeadsetTest : public PlayerFixture {
protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        LoadRoom(SettingsObject("\"OculusVR\": true") + R"(, {"prefab": "GameManager"})");
        Frames(3);
        vr = VRRuntime::Of(world);
        ASSERT_EQ(vr->LoadedDeviceName(), "oculus");
        movement = PlayerObject()->GetComponent<OculusMovement>();
        ASSERT_TRUE(movement->Enabled());
        Plug(true);
        Frames(1);
    }
    void Plug(bool in) {
        InputEvent e;
        e.kind = InputEvent::Kind::Gamepad;
        e.down = in;
        world.GetInput().Push(e);
    }
    // The thumb on the pad (the gamepad's left stick; SDL's y grows downwards).
    void Thumb(Vec2 p) {
        SetAxis("leftx", p.x);
        SetAxis("lefty", -p.y);
    }
    void Click(bool down) { Key(KeyCode::JoystickButton8, down); }
    float HeadYaw() { return ThePlayer()->_HeadTransform->transform.LocalEulerAngles().y; }
    float Walked(double seconds) {
        const Vec3 from = Position();
        Seconds(seconds);
        return Horizontal(from, Position());
    }
    float CameraCover() {
        return ThePlayer()->cam->Object()->GetComponent<ScreenFade>()->Alpha();
    }

    VRRuntime* vr = nullptr;
    OculusMovement* movement = nullptr;
};

TEST_F(HeadsetTest, TouchpadRegionsWalkRunSnapAndTurnAround) {
    struct Case {
        const char* what;
        Vec2 at;
        bool click;
        float yawChange;  // degrees
        bool running;     // run mode afterwards
        float speed;      // units per second while resting there afterwards
    };
    const Case cases[] = {
        {"rest anywhere: walk", {0.3f, -0.4f}, false, 0, false, 2.9f},
        {"click far left: snap left", {-0.9f, 0}, true, -45, false, 0},
        {"click far right: snap right", {0.8f, 0.5f}, true, 45, false, 0},
        {"click lower middle: turn around", {0.2f, -0.8f}, true, 180, false, 0},
        {"click upper middle: run mode", {-0.3f, 0.7f}, true, 0, true, 0},
        {"rest again: run", {0, 0.9f}, false, 0, true, 3.6f},
        {"click upper middle again: walk mode", {0.5f, 0.3f}, true, 0, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ThePlayer()->SetNewPosition({0, 0.9f, 0}, true);
        const float yaw = HeadYaw();
        Thumb(c.at);
        if (c.click) Click(true);
        Seconds(0.5);
        if (c.click) {
            Click(false);
            Thumb({});
            Seconds(0.3);
        }
        EXPECT_NEAR(std::fabs(mathf::DeltaAngle(yaw + c.yawChange, HeadYaw())), 0.0f, 0.01f);
        EXPECT_EQ(movement->_isRunning, c.running);
        if (!c.click) {
            // The walk reaches the speed docs/controls.md names (it once stopped 17/18 of the way).
            EXPECT_NEAR(Walked(1.0), c.speed, 0.02f);
            Thumb({});
            Seconds(0.3);
        }
        EXPECT_NEAR(Walked(0.5), 0.0f, 1e-3f);  // the thumb off the pad: standing
    }
}

TEST_F(HeadsetTest, WalkingFadesUpAndAClickStopsIt) {
    Thumb({0, 0.5f});
    Frames(2);
    EXPECT_NEAR(Walked(0.04), 0.0f, 1e-3f);  // nothing for 0.05 s
    Seconds(0.4);
    EXPECT_FLOAT_EQ(Mover()->_actMaxSpeed, 2.9f);  // the fade ends on the walking speed itself
    // A click at the far left while walking: one snap, and the walk stops.
    const float yaw = HeadYaw();
    Thumb({-1, 0});
    Click(true);
    Seconds(1.0);  // held: it turns once
    EXPECT_NEAR(std::fabs(mathf::DeltaAngle(yaw - 45, HeadYaw())), 0.0f, 0.01f);
    EXPECT_FALSE(movement->_isMoving);
    EXPECT_FLOAT_EQ(Mover()->_actMaxSpeed, 0.0f);
    Click(false);
    Frames(1);
    Click(true);  // released and clicked again: another snap
    Seconds(0.3);
    Click(false);
    EXPECT_NEAR(std::fabs(mathf::DeltaAngle(yaw - 90, HeadYaw())), 0.0f, 0.01f);
}

TEST_F(HeadsetTest, EverySnapBlinksTheEyesShutAndOpen) {
    for (KeyCode unused : {KeyCode::None, KeyCode::None, KeyCode::None}) {
        (void)unused;
        Thumb({1, 0});
        Click(true);
        Frames(1);  // the click is read: the eyes start closing
        EXPECT_TRUE(movement->wait);
        Seconds(0.05);
        EXPECT_GT(CameraCover(), 0.9f);  // shut while the view turns
        Seconds(0.15);
        EXPECT_LT(CameraCover(), 0.05f);  // open again a tenth of a second later
        EXPECT_FALSE(movement->wait);
        Click(false);
        Thumb({});
        Frames(2);
    }
}

TEST_F(HeadsetTest, DisabledControlsIgnoreThePad) {
    ThePlayer()->DisableControls(false);
    const float yaw = HeadYaw();
    Thumb({0, 1});
    Seconds(1.0);
    Thumb({-1, 0});
    Click(true);
    Seconds(0.3);
    EXPECT_FLOAT_EQ(HeadYaw(), yaw);
    EXPECT_NEAR(Walked(0.5), 0.0f, 1e-3f);
}

TEST_F(HeadsetTest, AControllerLostMidWalkStopsThePlayerAndComesBack) {
    Thumb({0, 1});
    Seconds(1.0);
    ASSERT_GT(Walked(0.5), 1.0f);
    Plug(false);  // the gamepad holding the controller is unplugged; its stick reads zero afterwards
    Thumb({});
    Frames(1);
    EXPECT_FALSE(vr->AnyControllerConnected());
    SceneObject* prompt = ThePlayer()->cam->Object()->Find("ControllerPrompt/Text");
    ASSERT_NE(prompt, nullptr);
    Frames(1);
    EXPECT_TRUE(prompt->ActiveInHierarchy());  // "Connect your controller"
    Seconds(0.3);
    EXPECT_NEAR(Walked(0.5), 0.0f, 1e-3f);
    Plug(true);
    Thumb({0, 1});
    Seconds(0.5);
    EXPECT_TRUE(vr->AnyControllerConnected());
    EXPECT_FALSE(prompt->ActiveInHierarchy());
    EXPECT_GT(Walked(0.5), 1.0f);
}

TEST_F(HeadsetTest, TheSnapAngleComesFromTheComfortOptions) {
    SaveTypeOptions o = Options::Current();
    for (int angle : {30, 90, 45}) {
        o._SnapAngle = angle;
        Options::Set(o);
        LoadRoom(SettingsObject("\"OculusVR\": true") + R"(, {"prefab": "GameManager"})");
        Frames(3);
        movement = PlayerObject()->GetComponent<OculusMovement>();
        const float yaw = HeadYaw();
        Thumb({1, 0});
        Click(true);
        Seconds(0.3);
        Click(false);
        Thumb({});
        Frames(2);
        EXPECT_NEAR(std::fabs(mathf::DeltaAngle(yaw + static_cast<float>(angle), HeadYaw())), 0.0f, 0.01f) << angle;
    }
    o._SnapAngle = 50;  // not offered: the default
    EXPECT_EQ(Options::Clamped(o)._SnapAngle, 45);
}

TEST_F(HeadsetTest, TheComfortVignetteNarrowsTheViewOnlyWhileMovingAndOnlyWhenAskedFor) {
    const auto strength = [&] {
        const auto* post = ThePlayer()->cam->Object()->GetComponent<PostEffectSettings>();
        return post && post->Enabled() ? post->vignetteStrength : 0.0f;
    };
    Thumb({0, 1});
    Seconds(1.0);
    EXPECT_FLOAT_EQ(strength(), 0.0f);  // off by default
    Thumb({});
    Seconds(0.5);
    SaveTypeOptions o = Options::Current();
    o._ComfortVignette = true;
    Options::Set(o);
    Seconds(0.5);
    EXPECT_FLOAT_EQ(strength(), 0.0f);  // standing: the view stays open
    Thumb({0, 1});
    Seconds(0.5);
    EXPECT_GT(strength(), 0.9f);
    Thumb({});
    Seconds(0.6);
    EXPECT_FLOAT_EQ(strength(), 0.0f);
    Thumb({1, 0});  // a snap turn narrows it too
    Click(true);
    Frames(4);
    EXPECT_GT(strength(), 0.1f);
    Click(false);
    Thumb({});
    o._ComfortVignette = false;
    Options::Set(o);
}

TEST_F(HeadsetTest, LosingFocusOpensThePauseMenuWhenTheComfortOptionAsks) {
    auto* pause = world.FindObjectOfType<VRPauseMenu>();
    ASSERT_NE(pause, nullptr);
    Application::SetFocus(false);
    Application::SetFocus(true);
    Frames(1);
    EXPECT_FALSE(pause->_Active);  // off by default, as the game always played
    SaveTypeOptions o = Options::Current();
    o._PauseOnFocusLoss = true;
    Options::Set(o);
    Application::SetFocus(false);
    Frames(1);
    EXPECT_TRUE(pause->_Active);
    EXPECT_FLOAT_EQ(world.GetTime().timeScale, VRPauseMenu::kFrozenTimeScale);
    Application::SetFocus(true);
    pause->PauseMenu_Continue();
    o._PauseOnFocusLoss = false;
    Options::Set(o);
}

}  // namespace
}  // namespace nw::test
