/*
 * Turns the touchpad state into walking, snap turns and run mode. Update reads the pad, starts or
 * cancels short routines for the delayed speed and direction changes, and passes moveDirection to
 * the RBCharacterController; the speed is set separately by those routines. _isMoving records that
 * a walk has begun, _newPress lets a held click act once, and wait shuts out pad input during a
 * turn's blink. UpdateVignette follows the same state to narrow the camera's view.
 */
#include "input/OculusMovement.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/render/CameraComponent.h"
#include "platform/render/PostEffectSettings.h"
#include "platform/vr/VRRuntime.h"
#include "player/Player.h"
#include "player/RBCharacterController.h"
#include "settings/Options.h"

namespace nw {

namespace {
constexpr double kStartDelay = 0.05;     // seconds from the touch to the speed fade
constexpr float kStartFade = 0.3f;       // seconds of the fade up to walking or running speed
constexpr double kStopSpeedDelay = 0.1;  // seconds from lifting the thumb to the stop
// Seconds from lifting the thumb until the direction is cleared; shorter than the speed delay, so
// the direction goes first.
constexpr double kStopDirDelay = 0.03;
constexpr double kBlinkHalf = 0.05;      // seconds the eyes take to close, and stay shut after the snap
constexpr float kVignetteRate = 4.0f;     // comfort vignette: full in a quarter second, real time
}  // namespace

// The sides are tested first, so (0.6, 0.9) is Right, while an x of exactly kZoneEdge still
// belongs to the middle, where y decides and 0 gives None.
PadZone PadZoneAt(Vec2 p) {
    if (p.x < -OculusMovement::kZoneEdge) return PadZone::Left;
    if (p.x > OculusMovement::kZoneEdge) return PadZone::Right;
    if (p.y > 0) return PadZone::Up;
    if (p.y < 0) return PadZone::Down;
    return PadZone::None;
}

void OculusMovement::Start() {
    _RBCC = Object()->GetComponent<RBCharacterController>();
    _Player = Object()->GetComponent<Player>();
    if (!_RBCC) {
        Log("OculusMovement on " + ObjectPath(Object()) + ": no RBCharacterController on the object; switched off");
        SetEnabled(false);
        return;
    }
    _isMoving = false;
    _RBCC->SetSpeed(0);
    moveDirection = Vec3::Zero();
    // Read once, unlike the vignette option, which UpdateVignette reads again each frame.
    snapAngle = static_cast<float>(Options::Current()._SnapAngle);
    comfortVignette = Options::Current()._ComfortVignette;
}

void OculusMovement::UpdateVignette() {
    // The option may change in the pause menu's time: follow it each frame.
    comfortVignette = Options::Current()._ComfortVignette;
    const RBCharacterController* mover = _RBCC.Get();
    // The last test keeps the view narrowed for the moment after the thumb lifts in which speed
    // and direction are still set.
    const bool moving = _isMoving || wait || (mover && mover->_actMaxSpeed > 0.01f && moveDirection.SqrMagnitude() > 0);
    const float target = comfortVignette && moving ? 1.0f : 0.0f;
    // Unscaled time lets the fade go on while the game's time is stopped. A frame of 0.025 s moves
    // the value by 0.1.
    const float step = kVignetteRate * static_cast<float>(GetWorld().GetTime().unscaledDeltaTime);
    vignette = target > vignette ? std::min(target, vignette + step) : std::max(target, vignette - step);
    Camera* cam = _Player ? _Player->cam.Get() : nullptr;
    if (!cam) return;
    auto* effect = cam->Object()->GetComponent<PostEffectSettings>();
    if (vignette <= 0.0f) {
        if (effect) effect->SetEnabled(false);
        return;
    }
    if (!effect) effect = cam->Object()->AddComponent<PostEffectSettings>();
    effect->SetEnabled(true);
    // From a soft rim to a tunnel that leaves the middle of each eye's view clear.
    effect->vignetteInnerRadius = 1.1f - 0.55f * vignette;
    effect->vignetteExpansionRadius = 0.45f;
    effect->vignetteStrength = 0.97f * vignette;
}

void OculusMovement::Update() {
    VRRuntime* vr = VRRuntime::Of(GetWorld());
    if (vr) vr->RefreshController();
    RBCharacterController* mover = _RBCC.Get();
    // Runs before the active check so that the vignette can still open while the mover is
    // inactive.
    if (mover) UpdateVignette();
    if (!mover || !mover->active) return;

    // A controller that drops out mid-walk stops the player; the prompt asks for it back.
    const bool connected = vr && vr->AnyControllerConnected();
    if (!connected) {
        if (connected_) Log("OculusMovement: the controller is gone; the player stops");
        connected_ = false;
        if (_isMoving) {
            _isMoving = false;
            StopMoving();
        }
        _newPress = true;
    } else if (!connected_) {
        connected_ = true;
        Log("OculusMovement: the controller is back");
    }

    // connected implies that vr is not null. While wait is set _newPress is left alone, so a click
    // held through a blink is not taken for a new one.
    if (active && !wait && connected) {
        const VRControllerState& pad = vr->Controller();
        if (pad.touchpadPressed) {
            if (_newPress) {
                switch (PadZoneAt(pad.touchpadPosition)) {
                    case PadZone::Left: TurnLeft(); break;
                    case PadZone::Right: TurnRight(); break;
                    case PadZone::Up: _isRunning = !_isRunning; break;
                    case PadZone::Down: TurnBackwards(); break;
                    case PadZone::None: break;
                }
            }
            // A click also ends the walk. If the thumb stays on the pad after the click, the touch
            // branch starts a fresh walk, which picks up the toggled run mode.
            if (_isMoving) {
                _isMoving = false;
                StopMoving();
            }
        } else if (pad.touchpadTouched) {
            if (!_isMoving) {
                _isMoving = true;
                // A stop still pending from a thumb lifted less than 0.1 s ago would otherwise
                // zero the new walk's speed or direction.
                Stop(StopMovingRoutine);
                Stop(StartMovingRoutine);
                Stop(WaitStopDirRoutine);
                StartMovingRoutine = StartRoutine(StartMoving());
            }
            moveDirection = Vec3(0, 1, 0);
        } else if (_isMoving) {
            _isMoving = false;
            StopMoving();
        }
        _newPress = !pad.touchpadPressed;
    }
    if (mover->Enabled()) mover->Move(moveDirection);
}

void OculusMovement::Stop(RoutineHandle& handle) {
    if (IsRunning(handle)) StopRoutine(handle);
    handle = {};
}

void OculusMovement::Restart(RoutineHandle& handle, Routine routine) {
    Stop(handle);
    handle = StartRoutine(std::move(routine));
}

void OculusMovement::StopMoving() {
    Restart(StopMovingRoutine, WaitStopMoving());
    Restart(WaitStopDirRoutine, WaitStopDir());
    // Cancels a start still in its delay, so a touch shorter than 0.05 s does not raise the speed.
    Stop(StartMovingRoutine);
}

Routine OculusMovement::StartMoving() {
    co_await Wait(kStartDelay);
    // Run mode is read here, after the delay, not when the thumb touches.
    if (RBCharacterController* mover = _RBCC.Get()) mover->FadeToSpeed(!_isRunning, kStartFade);
}

Routine OculusMovement::WaitStopMoving() {
    co_await Wait(kStopSpeedDelay);
    if (RBCharacterController* mover = _RBCC.Get()) mover->SetSpeed(0);
}

Routine OculusMovement::WaitStopDir() {
    co_await Wait(kStopDirDelay);
    moveDirection = Vec3::Zero();
}

void OculusMovement::TurnLeft() { Restart(_TurnLeftRoutine, Turn(-snapAngle)); }
void OculusMovement::TurnRight() { Restart(_TurnRightRoutine, Turn(snapAngle)); }
void OculusMovement::TurnBackwards() { Restart(_TurnBackwardRoutine, Turn(180.0f)); }

Routine OculusMovement::Turn(float degrees) {
    // Blocks pad input in Update until both waits below have passed, about 0.1 s in all, so turns
    // from the pad cannot overlap.
    wait = true;
    if (Player* p = _Player.Get()) p->CloseEyesSuperFast();
    co_await Wait(kBlinkHalf);
    // The eyes are shut: the head pivot turns, keeping its pitch and roll.
    if (SceneObject* head = _Player ? _Player->_HeadTransform.Get() : nullptr) {
        const Vec3 e = head->transform.LocalEulerAngles();
        head->transform.SetLocalRotation(Quat::Euler(e.x, e.y + degrees, e.z));
    }
    if (Player* p = _Player.Get()) p->OpenEyesSuperFast();
    co_await Wait(kBlinkHalf);
    wait = false;
}

NW_COMPONENT(OculusMovement) {
    NW_FIELDS(type, moveDirection, active, _isRunning, wait, _isMoving, _newPress);
    NW_FIELDS(type, snapAngle);  // degrees
    NW_FIELDS(type, comfortVignette, vignette);
    NW_OPS(type, TurnLeft, TurnRight, TurnBackwards, StopMoving);
}

}  // namespace nw
