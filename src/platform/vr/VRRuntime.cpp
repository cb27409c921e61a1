/*
 * Simulates a headset and its handheld controller for one World from ordinary desktop input.
 * Loading a device copies its row of a fixed table into the runtime and resets the state tied to
 * it, after which the display can be switched on. Head and controller then take separate paths:
 * AfterUpdate adds up look motion and writes the pose to the main camera, while the controller is
 * sampled when somebody asks for it. That sample is cached by frame number in mutable members, so
 * const queries within a frame agree.
 */
#include "platform/vr/VRRuntime.h"

#include <cmath>

#include "platform/core/FieldCodec.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"

namespace nw {
namespace {

struct DeviceInfo {
    std::string_view name;
    std::vector<float> rates;  // Hz offered by the display
    float defaultRate;         // Hz right after loading
};

// What each simulated device reports. A phone in a viewer draws at the phone's
// rate and offers no choice; the headset offers its panel's modes.
const DeviceInfo* FindDevice(std::string_view name) {
    // The table is static, so returned pointers stay valid. The empty name is a row of its own,
    // which makes loading "" the way to unload a device.
    static const DeviceInfo devices[] = {
        {"", {}, VRRuntime::kDesktopRefreshRate},
        {"cardboard", {}, 60.0f},
        {"oculus", {60.0f, 72.0f, 80.0f, 90.0f}, 72.0f},
    };
    for (const DeviceInfo& d : devices)
        if (d.name == name) return &d;
    return nullptr;
}

}  // namespace

VRRuntime::VRRuntime(World& world) : world_(world) {}

VRRuntime* VRRuntime::Current() {
    World* world = World::Current();
    return world ? Of(*world) : nullptr;
}

bool VRRuntime::LoadDeviceByName(std::string_view name) {
    const DeviceInfo* info = FindDevice(name);
    if (!info) {
        Log("VR: unknown display device '" + std::string(name) + "'; nothing loaded");
        return false;
    }
    // Loading the device that is already loaded keeps its display switch, refresh rate and head
    // pose.
    if (device_ == name) return true;
    device_ = std::string(name);
    displayEnabled_ = false;  // a fresh device starts dark until the game switches it on
    rates_ = info->rates;
    rate_ = info->defaultRate;
    foveation_ = FoveationLevel::Off;
    headYaw_ = headPitch_ = 0;
    // Marks the cached controller state as stale, because whether a controller is connected
    // depends on the device.
    controllerFrame_ = -1;
    return true;
}

void VRRuntime::SetDisplayEnabled(bool enabled) {
    if (enabled && device_.empty()) {
        Log("VR: no display device loaded; the VR display stays off");
        displayEnabled_ = false;
        return;
    }
    displayEnabled_ = enabled;
}

Stereo VRRuntime::StereoState() const {
    Stereo s;
    s.enabled = IsHeadMountedActive();
    return s;
}

Quat VRRuntime::HeadPose() const { return Quat::Euler(headPitch_, headYaw_, 0); }

void VRRuntime::Recenter() { headYaw_ = headPitch_ = 0; }

// Samples even if this frame was sampled already, picking up input that changed since.
void VRRuntime::RefreshController() { Sample(); }

const VRControllerState& VRRuntime::Controller() const {
    if (controllerFrame_ != world_.GetTime().frameCount) Sample();
    return controller_;
}

bool VRRuntime::ControllerConnected(ControllerHand hand) const {
    return hand == ControllerHand::Right && Controller().connected;
}

// Builds the new state from one input source, then derives the edges by comparing it with
// previous_, the last sampled frame. If the trigger goes down in frame 10, a second call in frame
// 10 still compares with the earlier frame and reports triggerDown again.
void VRRuntime::Sample() const {
    // Edges are against the last frame's state; a second refresh in a frame keeps them.
    if (controllerFrame_ != world_.GetTime().frameCount) previous_ = controller_;
    controllerFrame_ = world_.GetTime().frameCount;
    const VRControllerState& before = previous_;
    const Input& in = world_.GetInput();
    VRControllerState s;
    // The flag outlives the pad: after unplugging, the controller stays disconnected until one of
    // the listed keys goes down. The main trigger and back keys are not in that list.
    if (in.GamepadCount() > 0) {
        gamepadInUse_ = true;
    } else if (gamepadInUse_) {
        // The pad that held the controller is gone: a key of the keyboard's stand-in takes over.
        for (KeyCode k : {keys_.padUp, keys_.padDown, keys_.padLeft, keys_.padRight, keys_.padUpAlt, keys_.padDownAlt,
                          keys_.padLeftAlt, keys_.padRightAlt, keys_.padClick, keys_.triggerAlt, keys_.backAlt})
            if (in.GetKeyDown(k)) gamepadInUse_ = false;
    }
    // Without a connection s keeps its defaults, so everything reads as released. A button still
    // held when the connection returns therefore counts as a new press.
    s.connected = device_ == "oculus" && controllerPowered_ && (in.GamepadCount() > 0 || !gamepadInUse_);
    if (s.connected) {
        if (in.GamepadCount() > 0) SampleGamepad(s);
        else SampleKeys(s);
    }
    // Edges against the last frame's state, so any device's press counts once.
    s.touchpadPressedDown = s.touchpadPressed && !before.touchpadPressed;
    s.triggerDown = s.triggerHeld && !before.triggerHeld;
    s.backDown = s.backHeld && !before.backHeld;
    controller_ = s;
}

void VRRuntime::SampleKeys(VRControllerState& s) const {
    const Input& in = world_.GetInput();
    auto held = [&](KeyCode a, KeyCode b) { return in.GetKey(a) || in.GetKey(b); };
    const bool up = held(keys_.padUp, keys_.padUpAlt), dn = held(keys_.padDown, keys_.padDownAlt);
    const bool lf = held(keys_.padLeft, keys_.padLeftAlt), rt = held(keys_.padRight, keys_.padRightAlt);
    // Opposite keys cancel to 0 yet still count as a touch. Up and right give (1, 1), which is
    // normalized to about (0.71, 0.71).
    Vec2 p{(rt ? 1.0f : 0.0f) - (lf ? 1.0f : 0.0f), (up ? 1.0f : 0.0f) - (dn ? 1.0f : 0.0f)};
    if (p.SqrMagnitude() > 1.0f) p = p.Normalized();  // the pad is round
    s.touchpadPressed = in.GetKey(keys_.padClick);
    s.touchpadTouched = up || dn || lf || rt || s.touchpadPressed;  // a click needs the thumb on the pad
    s.touchpadPosition = s.touchpadTouched ? p : Vec2{};
    s.triggerHeld = held(keys_.trigger, keys_.triggerAlt);
    s.backHeld = held(keys_.back, keys_.backAlt);
}

void VRRuntime::SampleGamepad(VRControllerState& s) const {
    const Input& in = world_.GetInput();
    Vec2 p{in.GetAxis(pad_.padX), -in.GetAxis(pad_.padY)};
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) p = {};
    if (p.SqrMagnitude() > 1.0f) p = p.Normalized();
    // The dead zone applies to the length, not to each axis: (0.15, 0.15) has length 0.21 and
    // touches the pad at the default 0.2. The position is not rescaled.
    const bool deflected = p.Magnitude() >= pad_.touchDeadZone;
    s.touchpadPressed = in.GetKey(pad_.padClick) || in.GetKey(pad_.padClickAlt);
    s.touchpadTouched = deflected || s.touchpadPressed;
    s.touchpadPosition = deflected ? p : Vec2{};
    s.triggerHeld = in.GetAxis(pad_.trigger) > pad_.triggerThreshold;
    s.backHeld = in.GetKey(pad_.back);
}

bool VRRuntime::SetRefreshRate(float hertz) {
    // The tolerance absorbs rounding in the request, and the device's own value is stored: 72.005
    // selects 72. An empty list refuses every rate.
    for (float r : rates_)
        if (std::fabs(r - hertz) < 0.01f) {
            rate_ = r;
            return true;
        }
    Log("VR: display refresh rate " + detail::FormatFloat(hertz) + " Hz is not offered by '" + device_ + "'");
    return false;
}

void VRRuntime::SetFoveation(FoveationLevel level) {
    if (!FoveationSupported()) {
        Log("VR: fixed foveated rendering is not supported by '" + device_ + "'");
        return;
    }
    // An enum can carry any cast integer, so 7 becomes HighTop and -1 becomes Off.
    const int v = static_cast<int>(level);
    foveation_ = static_cast<FoveationLevel>(mathf::Clamp(v, 0, static_cast<int>(FoveationLevel::HighTop)));
}

void VRRuntime::AfterUpdate(World& world) {
    Input& in = world.GetInput();
    // Handled before the display check, so the controller can be switched while the display is
    // off.
    if (in.GetKeyDown(keys_.toggleController)) controllerPowered_ = !controllerPowered_;
    if (!IsHeadMountedActive()) return;
    in.RequestMouseLook();  // on the desktop the mouse stands in for the head
    // Recentering comes before this frame's look motion is added, so that motion still counts.
    if (in.GetKeyDown(keys_.recenter)) Recenter();
    Vec2 look = in.LookDelta();
    if (device_ == "oculus" && in.GamepadCount() > 0) {
        // The right stick turns the head at a steady rate.
        const auto stick = [&](const std::string& axis) {
            const float v = in.GetAxis(axis);
            return std::isfinite(v) && std::fabs(v) >= pad_.headDeadZone ? v : 0.0f;
        };
        // Degrees for a full deflection this frame: 120 per second over 1/60 s gives 2. Stick y is
        // not negated, since down is positive for both the axis and the pitch.
        const float step = pad_.headDegreesPerSecond * static_cast<float>(world.GetTime().unscaledDeltaTime);
        look += Vec2{stick(pad_.headX), stick(pad_.headY)} * step;
    }
    // Wrapping keeps the yaw small however long the player turns: 170 plus 20 becomes -170.
    headYaw_ = mathf::DeltaAngle(0.0f, headYaw_ + look.x);  // kept in (-180, 180]
    headPitch_ = mathf::Clamp(headPitch_ + look.y, -kMaxPitch, kMaxPitch);
    if (SceneObject* camera = world.FindWithTag("MainCamera")) camera->transform.SetLocalRotation(HeadPose());
}

NW_SYSTEM(VRRuntime);

}  // namespace nw
