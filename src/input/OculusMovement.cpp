#include "input/OculusMovement.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/vr/VRRuntime.h"
#include "player/Player.h"
#include "player/RBCharacterController.h"
#include "settings/Options.h"

namespace nw {

namespace {
constexpr double kStartDelay = 0.05;     // seconds from the touch to the speed fade
constexpr float kStartFade = 0.3f;       // seconds of the fade up to walking or running speed
constexpr double kStopSpeedDelay = 0.1;  // seconds from lifting the thumb to the stop
constexpr double kStopDirDelay = 0.03;
constexpr double kBlinkHalf = 0.05;      // seconds the eyes take to close, and stay shut after the snap
}  // namespace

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
    snapAngle = static_cast<float>(Options::Current()._SnapAngle);
}

void OculusMovement::Update() {
    VRRuntime* vr = VRRuntime::Of(GetWorld());
    if (vr) vr->RefreshController();
    RBCharacterController* mover = _RBCC.Get();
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
            if (_isMoving) {
                _isMoving = false;
                StopMoving();
            }
        } else if (pad.touchpadTouched) {
            if (!_isMoving) {
                _isMoving = true;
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
    Stop(StartMovingRoutine);
}

Routine OculusMovement::StartMoving() {
    co_await Wait(kStartDelay);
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
    NW_OPS(type, TurnLeft, TurnRight, TurnBackwards, StopMoving);
}

}  // namespace nw
