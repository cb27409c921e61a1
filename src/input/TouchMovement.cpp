/*
 * Turns the last reported joystick value into one Move call per frame on the character controller
 * of the same object. The value is used once and then cleared, while running and walking only
 * change the controller's speed.
 */
#include "input/TouchMovement.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "player/RBCharacterController.h"

namespace nw {

void TouchMovement::Awake() {
    _RBCC = Object()->GetComponent<RBCharacterController>();
    if (!_RBCC) Log("TouchMovement on " + ObjectPath(Object()) + ": no RBCharacterController on the object");
}

void TouchMovement::Update() {
    RBCharacterController* mover = _RBCC.Get();
    if (!mover) return;
    // The stick counts only while the player is grounded and the switch is on; otherwise the
    // direction is zero, and Move is still called with it.
    if (mover->_isGrounded && active) moveDirection = Vec3(axis.x, axis.y, moveDirection.z);
    else moveDirection = Vec3::Zero();
    mover->Move(moveDirection);
    // The joystick must report again next frame, or the player stops.
    axis = Vec2(0, 0);
}

void TouchMovement::StartRun() {
    if (RBCharacterController* mover = _RBCC.Get()) mover->RunSpeed();
}

void TouchMovement::StopRun() {
    if (RBCharacterController* mover = _RBCC.Get()) mover->WalkSpeed();
}

NW_COMPONENT(TouchMovement) {
    NW_FIELDS(type, active);
    NW_OPS(type, StartRun);
    NW_OPS(type, StopRun);
    NW_OPS(type, GrabSpeed);  // takes the joystick's value
}

}  // namespace nw
