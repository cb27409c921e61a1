#include "input/VRMovement.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/render/CameraComponent.h"
#include "player/Player.h"
#include "player/PlayerView.h"
#include "player/RBCharacterController.h"

namespace nw {

namespace {
constexpr float kSpeedFade = 0.8f;  // seconds to fade between walking and running
}

void VRMovement::Start() {
    _RBCC = Object()->GetComponent<RBCharacterController>();
    if (!_RBCC) {
        Log("VRMovement on " + ObjectPath(Object()) + ": no RBCharacterController on the object; switched off");
        SetEnabled(false);
        return;
    }
    _RBCC->SetSpeed(0);
    _Walkmode = true;
}

// The camera is looked up on first use and kept. Without one the pitch reads 0, which lies below
// the walking band, so the tilt cannot start a walk.
float VRMovement::Pitch() {
    if (!camera_) camera_ = FindPlayerCamera(Object());
    return camera_ ? camera_->GetTransform().EulerAngles().x : 0.0f;
}

bool VRMovement::Hidden() {
    if (!player_) player_ = Object()->GetComponentInParent<Player>();
    const Player* player = player_.Get();
    return player && !player->_IsStanding;
}

void VRMovement::BeginWalking() {
    moveForward = true;
    // The cap is 0 after every stop; starting raises it to the current mode's
    // speed, so a start inside the walk band walks without a mode change.
    if (RBCharacterController* mover = _RBCC.Get()) mover->FadeToSpeed(_Walkmode, kSpeedFade);
}

void VRMovement::Update() {
    RBCharacterController* mover = _RBCC.Get();
    if (!mover) return;
    if (allowMovement) {
        const float pitch = Pitch();
        if (!UseTouchButton) {
            // Crouched in a hiding spot the player looks round freely: a glance
            // down must not walk them out of it.
            if (Hidden()) {
                if (moveForward) SetMove(false);
            } else if (!moveForward && pitch >= MaxWalkAngle && pitch <= MinRunAngle) BeginWalking();
            else if (moveForward && !(pitch > MaxWalkAngle && pitch < MinRunAngle)) SetMove(false);
        }
        if (_Walkmode && pitch >= MinWalkAngle && pitch <= MinRunAngle) {
            _Walkmode = false;
            mover->FadeToSpeed(false, kSpeedFade);
            Log("RunMode");
        } else if (!_Walkmode && pitch >= MaxWalkAngle && pitch <= MinWalkAngle) {
            _Walkmode = true;
            mover->FadeToSpeed(true, kSpeedFade);
            Log("WalkMode");
        }
        if (moveForward) {
            mover->Move(Vec3(0, 1, 0));
            return;
        }
    }
    mover->Move(Vec3::Zero());
}

void VRMovement::SetMove(bool newState) {
    moveForward = newState;
    if (!newState)
        if (RBCharacterController* mover = _RBCC.Get()) mover->SetSpeed(0);
}

void VRMovement::Action() {
    if (moveForward) SetMove(false);
    else BeginWalking();
}

NW_COMPONENT(VRMovement) {
    NW_FIELDS(type, allowMovement);
    NW_FIELDS(type, UseTouchButton);
    NW_OPS(type, SetMove);
    NW_OPS(type, AllowMovement);
    NW_OPS(type, Action);
}

}  // namespace nw
