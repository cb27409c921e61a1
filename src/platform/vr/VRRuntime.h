#pragma once
// The VR runtime, one per World, simulated on the desktop.
//
// Devices: "" (none), "cardboard" (a phone in a viewer) and "oculus" (a
// standalone headset with a handheld controller). Loading a device leaves its
// display off until SetDisplayEnabled(true); with the display on the view is
// drawn in side-by-side stereo and the head is tracked: the frame's view turn
// (Input::LookDelta, the mouse in desktop play) turns the head pose, which is
// written to the local rotation of the camera tagged "MainCamera" (the camera's
// parent is the head pivot, which snap turns rotate).
//
// The handheld controller exists with "oculus" loaded. Its state is refreshed
// once per frame (RefreshController, or lazily on the first query of a frame)
// from a gamepad when one is plugged in (left stick the touchpad, stick click
// or A the pad click, right trigger the trigger, B Back, right stick the head)
// and from keyboard and mouse otherwise; the mapping is in VRSimulationKeys,
// VRGamepadMap and docs/controls.md. Unplugging the gamepad that held the
// controller disconnects it until a gamepad comes back or a controller key is
// pressed on the keyboard.
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/KeyCode.h"
#include "platform/core/Math.h"
#include "platform/core/World.h"
#include "platform/render/RenderFrame.h"

namespace nw {

enum class ControllerHand { Left, Right };

enum class FoveationLevel { Off = 0, Low = 1, Medium = 2, High = 3, HighTop = 4 };

// One frame's state of the handheld controller.
struct VRControllerState {
    bool connected = false;
    bool touchpadTouched = false;
    bool touchpadPressed = false;      // held down
    bool touchpadPressedDown = false;  // went down this frame
    Vec2 touchpadPosition;             // x -1 left .. 1 right, y -1 near .. 1 far; zero when not touched
    bool triggerHeld = false;
    bool triggerDown = false;          // went down this frame
    bool backHeld = false;
    bool backDown = false;             // went down this frame
};

// The desktop stand-ins for the controller and the head (see docs/controls.md).
struct VRSimulationKeys {
    // The thumb on the touchpad: each held key moves it to that edge of the pad
    // (two keys give a diagonal on the pad's rim).
    KeyCode padUp = KeyCode::W, padDown = KeyCode::S, padLeft = KeyCode::A, padRight = KeyCode::D;
    KeyCode padUpAlt = KeyCode::UpArrow, padDownAlt = KeyCode::DownArrow;
    KeyCode padLeftAlt = KeyCode::LeftArrow, padRightAlt = KeyCode::RightArrow;
    KeyCode padClick = KeyCode::Space;  // presses the pad where the thumb is (the centre without a direction key)
    KeyCode trigger = KeyCode::Mouse0, triggerAlt = KeyCode::E;
    KeyCode back = KeyCode::Escape, backAlt = KeyCode::Backspace;
    KeyCode recenter = KeyCode::F6;
    KeyCode toggleController = KeyCode::F9;  // switches the simulated controller off and on
};

// The gamepad's stand-ins (SDL game-controller names as the window reports them).
struct VRGamepadMap {
    std::string padX = "leftx", padY = "lefty";  // the touchpad (SDL's y grows downwards)
    KeyCode padClick = KeyCode::JoystickButton8, padClickAlt = KeyCode::JoystickButton0;  // stick click, A
    std::string trigger = "righttrigger";
    KeyCode back = KeyCode::JoystickButton1;  // B
    std::string headX = "rightx", headY = "righty";
    float touchDeadZone = 0.2f;     // a stick deflected less rests off the pad
    float headDeadZone = 0.15f;
    float headDegreesPerSecond = 120.0f;
    float triggerThreshold = 0.5f;
};

class VRRuntime : public WorldSystem {
public:
    explicit VRRuntime(World& world);

    static VRRuntime* Of(World& world) { return world.GetSystem<VRRuntime>(); }
    // The runtime of the world whose frame is running; null without a world.
    static VRRuntime* Current();

    // Display device. Unknown names log and change nothing (false).
    bool LoadDeviceByName(std::string_view name);
    const std::string& LoadedDeviceName() const { return device_; }
    // Ignored (stays off) while no device is loaded.
    void SetDisplayEnabled(bool enabled);
    bool DisplayEnabled() const { return displayEnabled_; }
    // A head-mounted display is loaded and showing.
    bool IsHeadMountedActive() const { return displayEnabled_ && !device_.empty(); }
    // What the renderer needs to split the view.
    Stereo StereoState() const;

    // Head tracking: yaw and pitch in degrees (pitch positive looking down).
    Vec2 HeadAngles() const { return {headYaw_, headPitch_}; }
    Quat HeadPose() const;
    // The current direction becomes straight ahead.
    void Recenter();

    // The handheld controller.
    void RefreshController();
    const VRControllerState& Controller() const;
    bool TouchpadTouched() const { return Controller().touchpadTouched; }
    bool TouchpadPressed() const { return Controller().touchpadPressed; }
    Vec2 TouchpadPosition() const { return Controller().touchpadPosition; }
    bool TriggerHeld() const { return Controller().triggerHeld; }
    bool TriggerDown() const { return Controller().triggerDown; }
    bool BackHeld() const { return Controller().backHeld; }
    bool BackDown() const { return Controller().backDown; }
    // The simulated controller is a right-hand remote.
    bool ControllerConnected(ControllerHand hand) const;
    bool AnyControllerConnected() const { return Controller().connected; }
    // Simulates switching the controller off (false) and on.
    void SetControllerPowered(bool on) { controllerPowered_ = on; }

    // Display refresh rates (Hz) the loaded device offers; empty without a headset.
    const std::vector<float>& RefreshRates() const { return rates_; }
    float RefreshRate() const { return rate_; }
    // False (with a log line) for a rate the device does not offer.
    bool SetRefreshRate(float hertz);

    bool FoveationSupported() const { return device_ == "oculus"; }
    FoveationLevel Foveation() const { return foveation_; }
    // Ignored (with a log line) where foveation is not supported.
    void SetFoveation(FoveationLevel level);

    VRSimulationKeys& Keys() { return keys_; }
    VRGamepadMap& GamepadMap() { return pad_; }
    // The controller is held through a gamepad (else the keyboard and mouse).
    bool GamepadHeld() const { return gamepadInUse_; }

    void AfterUpdate(World& world) override;

    static constexpr float kMaxPitch = 89.0f;           // degrees either way
    static constexpr float kDesktopRefreshRate = 60.0f;  // Hz without a headset

private:
    World& world_;
    std::string device_;
    bool displayEnabled_ = false;
    float headYaw_ = 0, headPitch_ = 0;
    bool controllerPowered_ = true;
    mutable VRControllerState controller_, previous_;
    mutable std::int64_t controllerFrame_ = -1;
    std::vector<float> rates_;
    float rate_ = kDesktopRefreshRate;
    FoveationLevel foveation_ = FoveationLevel::Off;
    VRSimulationKeys keys_;
    VRGamepadMap pad_;
    mutable bool gamepadInUse_ = false;

    void Sample() const;
    void SampleGamepad(VRControllerState& s) const;
    void SampleKeys(VRControllerState& s) const;
};

}  // namespace nw
