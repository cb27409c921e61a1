// The simulated VR runtime: devices, display, head tracking, the controller.
#include <gtest/gtest.h>

#include "platform/core/SceneObject.h"
#include "platform/vr/VRRuntime.h"
#include "support/WorldFixture.h"

namespace nw {
namespace {

class VRRuntimeTest : public test::WorldFixture {
protected:
    // Dereferences without a check; the first test below asserts that the pointer is not null.
    VRRuntime& vr() { return *VRRuntime::Of(world); }
};

TEST_F(VRRuntimeTest, EveryWorldHasOneReachableBothWays) {
    ASSERT_NE(VRRuntime::Of(world), nullptr);
    // The static Current() and the lookup by world must lead to the same object, or code using one
    // would miss changes made through the other.
    EXPECT_EQ(VRRuntime::Current(), VRRuntime::Of(world));
    EXPECT_EQ(vr().LoadedDeviceName(), "");
    EXPECT_FALSE(vr().DisplayEnabled());
    EXPECT_FALSE(vr().IsHeadMountedActive());
}

TEST_F(VRRuntimeTest, SwitchesDevicesByName) {
    struct Step {
        const char* load;
        bool enable;
        bool loaded;
        const char* name;
        bool headMounted;
    };
    // The steps share one runtime and each starts from what the one before left behind, so their
    // order matters. Loading "" unloads oculus and counts as success; the two refused names after
    // it therefore leave the name empty.
    const Step steps[] = {
        {"cardboard", true, true, "cardboard", true},
        {"oculus", false, true, "oculus", false},  // a new device starts with its display off
        {"oculus", true, true, "oculus", true},
        {"", true, true, "", false},               // no device: the display cannot come on
        {"vive", true, false, "", false},          // unknown: nothing changes
        {"Oculus", false, false, "", false},       // names are exact
    };
    for (const Step& s : steps) {
        EXPECT_EQ(vr().LoadDeviceByName(s.load), s.loaded) << s.load;
        // Called even after a refused load, so it acts on whatever device remains. For "vive" that
        // is none, and the request to switch on has no effect.
        vr().SetDisplayEnabled(s.enable);
        EXPECT_EQ(vr().LoadedDeviceName(), s.name) << s.load;
        EXPECT_EQ(vr().IsHeadMountedActive(), s.headMounted) << s.load;
        // Stereo rendering needs both a loaded device and a display that is on, the same condition
        // as IsHeadMountedActive.
        EXPECT_EQ(vr().StereoState().enabled, s.headMounted) << s.load;
    }
    EXPECT_TRUE(log.Contains("VR: unknown display device 'vive'; nothing loaded"));
    EXPECT_TRUE(log.Contains("VR: unknown display device 'Oculus'; nothing loaded"));
    EXPECT_TRUE(log.Contains("VR: no display device loaded; the VR display stays off"));
}

TEST_F(VRRuntimeTest, UnknownDeviceKeepsTheLoadedOneRunning) {
    vr().LoadDeviceByName("cardboard");
    vr().SetDisplayEnabled(true);
    // In the table above no device was loaded when a name was refused. Here one is running, and
    // both its name and its display state must survive.
    EXPECT_FALSE(vr().LoadDeviceByName("daydream"));
    EXPECT_EQ(vr().LoadedDeviceName(), "cardboard");
    EXPECT_TRUE(vr().DisplayEnabled());
}

TEST_F(VRRuntimeTest, HeadFollowsTheViewTurnOnlyWhileTheDisplayIsOn) {
    Load(R"({"objects": [ { "name": "Pivot", "children": [ { "name": "Cam", "tag": "MainCamera" } ] } ]})");
    Transform& cam = Obj("Pivot/Cam")->transform;

    // This turn is not saved up for later: once the headset is on, the next 30 degrees give a yaw
    // of 30, not 60.
    Look(30, 0);
    Frames(1);
    EXPECT_NEAR(cam.LocalEulerAngles().y, 0, 1e-3f) << "no headset: the view turn is someone else's";

    vr().LoadDeviceByName("cardboard");
    vr().SetDisplayEnabled(true);
    Look(30, 10);
    Frames(1);
    EXPECT_NEAR(cam.LocalEulerAngles().y, 30, 1e-3f);
    EXPECT_NEAR(cam.LocalEulerAngles().x, 10, 1e-3f) << "positive pitch looks down";
    Look(-50, 200);
    Frames(1);
    // HeadAngles holds yaw in x and pitch in y, the other way round from the camera's Euler
    // angles. Turns add up: 30 - 50 = -20 for yaw, while 10 + 200 for pitch is cut off at
    // kMaxPitch.
    EXPECT_NEAR(vr().HeadAngles().x, -20, 1e-3f);
    EXPECT_NEAR(vr().HeadAngles().y, VRRuntime::kMaxPitch, 1e-3f) << "pitch stops short of straight down";

    Key(KeyCode::F6, true);
    Frames(1);
    EXPECT_NEAR(Quat::Angle(cam.LocalRotation(), Quat::Identity()), 0, 1e-2f) << "recentred";

    vr().SetDisplayEnabled(false);
    // The camera was just recentred, so staying at identity shows that these 40 degrees were not
    // applied.
    Look(40, 0);
    Frames(1);
    EXPECT_NEAR(Quat::Angle(cam.LocalRotation(), Quat::Identity()), 0, 1e-2f);
}

TEST_F(VRRuntimeTest, ControllerExistsOnlyWithTheHeadset) {
    // W stays down for the whole test, so each change in the touch below comes from the controller
    // being there or not.
    Key(KeyCode::W, true);
    Frames(1);
    EXPECT_FALSE(vr().AnyControllerConnected());
    EXPECT_FALSE(vr().TouchpadTouched()) << "no controller without the headset";

    vr().LoadDeviceByName("oculus");
    // No frame runs after the load and the display is still off: loading the device is enough for
    // the right-hand controller to appear, with the held W already read as a touch.
    EXPECT_TRUE(vr().ControllerConnected(ControllerHand::Right));
    EXPECT_FALSE(vr().ControllerConnected(ControllerHand::Left));
    EXPECT_TRUE(vr().TouchpadTouched());

    Key(KeyCode::F9, true);  // the controller switched off
    // F9 toggles on the press, not while held. Two frames with the key down would otherwise switch
    // the controller off and on again. For the same reason it has to be released before the second
    // press counts.
    Frames(2);
    EXPECT_FALSE(vr().AnyControllerConnected());
    EXPECT_FALSE(vr().TouchpadTouched());
    Key(KeyCode::F9, false);
    Frames(1);
    Key(KeyCode::F9, true);
    Frames(2);
    EXPECT_TRUE(vr().AnyControllerConnected());
}

TEST_F(VRRuntimeTest, KeyboardAndMouseStandInForTheController) {
    vr().LoadDeviceByName("oculus");
    const float d = 0.70710678f;
    struct Case {
        std::vector<KeyCode> keys;
        bool touched, pressed;
        Vec2 position;
        bool trigger, back;
    };
    // Directions add up and are cut to length 1, so W with D gives (0.707, 0.707) and not (1, 1).
    // A with D cancels to the centre but still counts as a touch, and so does Space alone, which
    // clicks the pad in its middle.
    const Case cases[] = {
        {{}, false, false, {0, 0}, false, false},
        {{KeyCode::W}, true, false, {0, 1}, false, false},
        {{KeyCode::UpArrow}, true, false, {0, 1}, false, false},
        {{KeyCode::S}, true, false, {0, -1}, false, false},
        {{KeyCode::A, KeyCode::Space}, true, true, {-1, 0}, false, false},
        {{KeyCode::D, KeyCode::Space}, true, true, {1, 0}, false, false},
        {{KeyCode::W, KeyCode::D}, true, false, {d, d}, false, false},
        {{KeyCode::A, KeyCode::D}, true, false, {0, 0}, false, false},
        {{KeyCode::Space}, true, true, {0, 0}, false, false},
        {{KeyCode::Mouse0}, false, false, {0, 0}, true, false},
        {{KeyCode::E}, false, false, {0, 0}, true, false},
        {{KeyCode::Escape}, false, false, {0, 0}, false, true},
        {{KeyCode::Backspace}, false, false, {0, 0}, false, true},
    };
    for (const Case& c : cases) {
        for (KeyCode k : c.keys) Key(k, true);
        Frames(1);
        // Brings the controller state up to date for this frame before it is read.
        vr().RefreshController();
        const std::string what = c.keys.empty() ? "nothing" : std::string(KeyCodeName(c.keys[0])) + "...";
        EXPECT_EQ(vr().TouchpadTouched(), c.touched) << what;
        EXPECT_EQ(vr().TouchpadPressed(), c.pressed) << what;
        EXPECT_NEAR(vr().TouchpadPosition().x, c.position.x, 1e-5f) << what;
        EXPECT_NEAR(vr().TouchpadPosition().y, c.position.y, 1e-5f) << what;
        EXPECT_EQ(vr().TriggerHeld(), c.trigger) << what;
        EXPECT_EQ(vr().BackHeld(), c.back) << what;
        // Released, with a frame of its own, so the next case starts with no key held and no
        // leftover edge.
        for (KeyCode k : c.keys) Key(k, false);
        Frames(1);
    }
}

TEST_F(VRRuntimeTest, ButtonEdgesLastOneFrame) {
    vr().LoadDeviceByName("oculus");
    Key(KeyCode::Escape, true);
    Key(KeyCode::Mouse0, true);
    Key(KeyCode::Space, true);
    Frames(1);
    EXPECT_TRUE(vr().BackDown());
    EXPECT_TRUE(vr().TriggerDown());
    EXPECT_TRUE(vr().Controller().touchpadPressedDown);
    // If each refresh compared the keys with the refresh before it, the second one would find
    // Escape already down and wipe out the edge before later readers in the frame had seen it.
    vr().RefreshController();  // a second refresh in the same frame changes nothing
    EXPECT_TRUE(vr().BackDown());
    Frames(1);
    EXPECT_FALSE(vr().BackDown());
    EXPECT_FALSE(vr().TriggerDown());
    EXPECT_FALSE(vr().Controller().touchpadPressedDown);
    // The keys were never released, so Held stays true while Down lasted for the first frame
    // alone.
    EXPECT_TRUE(vr().BackHeld());
    EXPECT_TRUE(vr().TriggerHeld());
}

TEST_F(VRRuntimeTest, AGamepadHoldsTheControllerAndItsUnpluggingDisconnectsIt) {
    vr().LoadDeviceByName("oculus");
    vr().SetDisplayEnabled(true);
    // Plugging in or out is an input event whose down flag tells which. It goes into the world's
    // input queue, and the tests run a frame before checking its effect.
    const auto plug = [&](bool in) {
        InputEvent e;
        e.kind = InputEvent::Kind::Gamepad;
        e.down = in;
        world.GetInput().Push(e);
    };
    plug(true);
    SetAxis("leftx", 0.1f);  // inside the dead zone: the thumb is off the pad
    Frames(1);
    EXPECT_TRUE(vr().AnyControllerConnected());
    // The gamepad holds the controller by being connected, whether or not a stick is moved.
    EXPECT_TRUE(vr().GamepadHeld());
    EXPECT_FALSE(vr().TouchpadTouched());
    SetAxis("leftx", -0.6f);
    SetAxis("lefty", -0.3f);  // SDL's y grows downwards: this is the far half of the pad
    Key(KeyCode::JoystickButton0, true);  // A clicks the pad
    SetAxis("righttrigger", 0.8f);
    Key(KeyCode::JoystickButton1, true);  // B is Back
    SetAxis("rightx", 1.0f);
    Frames(1);
    EXPECT_TRUE(vr().TouchpadTouched());
    EXPECT_TRUE(vr().TouchpadPressed());
    EXPECT_TRUE(vr().Controller().touchpadPressedDown);
    // Beyond the dead zone the stick's values are passed on unscaled: -0.6 stays -0.6, and y just
    // changes sign, from -0.3 to 0.3.
    EXPECT_NEAR(vr().TouchpadPosition().x, -0.6f, 1e-5f);
    EXPECT_NEAR(vr().TouchpadPosition().y, 0.3f, 1e-5f);
    EXPECT_TRUE(vr().TriggerDown());
    EXPECT_TRUE(vr().BackDown());
    EXPECT_GT(vr().HeadAngles().x, 1.0f);  // the right stick turns the head
    Key(KeyCode::W, true);  // the keyboard's stand-in is ignored while a gamepad holds the controller
    // With the stick centred and A released, W would be the one source of a touch, so an untouched
    // pad proves that the keyboard is ignored.
    SetAxis("leftx", 0);
    SetAxis("lefty", 0);
    Key(KeyCode::JoystickButton0, false);
    Frames(1);
    EXPECT_FALSE(vr().TouchpadTouched());
    EXPECT_FALSE(vr().BackDown());  // still held: no new edge
    // Let go before the pad is unplugged, because a controller key on the keyboard can take the
    // controller over.
    Key(KeyCode::W, false);
    plug(false);
    Frames(1);
    EXPECT_FALSE(vr().AnyControllerConnected());  // the controller went with the pad
    // A second frame checks that the controller stays away and doesn't fall back to the keyboard
    // without a key press.
    Frames(1);
    EXPECT_FALSE(vr().AnyControllerConnected());
    Key(KeyCode::W, true);  // a controller key on the keyboard takes over
    Frames(1);
    EXPECT_TRUE(vr().AnyControllerConnected());
    EXPECT_FALSE(vr().GamepadHeld());
    EXPECT_TRUE(vr().TouchpadTouched());
}

TEST_F(VRRuntimeTest, RefreshRatesAndFoveationFollowTheDevice) {
    EXPECT_TRUE(vr().RefreshRates().empty());
    EXPECT_FALSE(vr().FoveationSupported());
    // A refused level is logged and leaves the setting at Off. No device is loaded, so the name in
    // the message is empty.
    vr().SetFoveation(FoveationLevel::Medium);
    EXPECT_EQ(vr().Foveation(), FoveationLevel::Off);
    EXPECT_TRUE(log.Contains("VR: fixed foveated rendering is not supported by ''"));

    vr().LoadDeviceByName("oculus");
    // An ASSERT, because the result of max_element is dereferenced below, which an empty list
    // doesn't allow.
    ASSERT_FALSE(vr().RefreshRates().empty());
    EXPECT_FLOAT_EQ(vr().RefreshRate(), 72.0f);
    // Taken from the list itself, so the test holds when other rates are offered. begin and end
    // come from two calls and must belong to the same list, so RefreshRates can't hand out a fresh
    // copy each time.
    const float highest = *std::max_element(vr().RefreshRates().begin(), vr().RefreshRates().end());
    EXPECT_TRUE(vr().SetRefreshRate(highest));
    EXPECT_FLOAT_EQ(vr().RefreshRate(), highest);
    // A rate outside the list is refused, and the one set before stays in force.
    EXPECT_FALSE(vr().SetRefreshRate(75.0f));
    EXPECT_FLOAT_EQ(vr().RefreshRate(), highest);
    EXPECT_TRUE(log.Contains("VR: display refresh rate 75 Hz is not offered by 'oculus'"));

    EXPECT_TRUE(vr().FoveationSupported());
    vr().SetFoveation(FoveationLevel::Medium);
    EXPECT_EQ(vr().Foveation(), FoveationLevel::Medium);

    // Neither the rates nor the foveation level carry over to the next device: Medium was set on
    // oculus and is Off again here.
    vr().LoadDeviceByName("cardboard");
    EXPECT_TRUE(vr().RefreshRates().empty());
    EXPECT_EQ(vr().Foveation(), FoveationLevel::Off);
}

}  // namespace
}  // namespace nw
