/*
 * Turns one frame of axis or key input into a walk direction and a speed choice, and hands both to
 * the RBCharacterController on the same object. Input counts only while the body is grounded and
 * the switch is on; otherwise the direction is zero, though Move is still called. Without a
 * controller Update does nothing.
 */
#include "input/ControllerMovement.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "player/Player.h"
#include "player/RBCharacterController.h"

namespace nw {

void ControllerMovement::Awake() {
    _RBCC = Object()->GetComponent<RBCharacterController>();
    _Player = Object()->GetComponent<Player>();
    if (!_RBCC) Log("ControllerMovement on " + ObjectPath(Object()) + ": no RBCharacterController on the object");
}

void ControllerMovement::Update() {
    RBCharacterController* mover = _RBCC.Get();
    if (!mover) return;
    const Input& input = GetWorld().GetInput();
    if (mover->_isGrounded && active) {
        if (useAxis) {
            horizontalAxis = input.GetAxisRaw(xAxis) * (xAxisInv ? -1.0f : 1.0f);
            verticalAxis = input.GetAxisRaw(yAxis) * (yAxisInv ? -1.0f : 1.0f);
        } else {
            // Opposite keys cancel.
            if (input.GetKey(btnUp)) verticalAxis += 1;
            if (input.GetKey(btnDown)) verticalAxis -= 1;
            if (input.GetKey(btnLeft)) horizontalAxis -= 1;
            if (input.GetKey(btnRight)) horizontalAxis += 1;
        }
        // The None test keeps an unmapped run button from being asked for. In the air no speed is
        // chosen here.
        if (btnFire2 != KeyCode::None && input.GetKey(btnFire2)) mover->RunSpeed();
        else mover->WalkSpeed();
        moveDirection = Vec3(horizontalAxis, verticalAxis, moveDirection.z);
    } else {
        moveDirection = Vec3::Zero();
    }
    if (mover->Enabled()) mover->Move(moveDirection);
    // Keys add to these sums, so they must start each frame at zero; otherwise holding btnUp would
    // give 1, 2, 3 on successive frames.
    horizontalAxis = verticalAxis = 0;
}

NW_COMPONENT(ControllerMovement) {
    NW_FIELDS(type, xAxis);
    NW_FIELDS(type, yAxis);
    NW_FIELDS(type, xAxisInv);
    NW_FIELDS(type, yAxisInv);
    NW_FIELDS(type, btnUp);
    NW_FIELDS(type, btnDown);
    NW_FIELDS(type, btnLeft);
    NW_FIELDS(type, btnRight);
    NW_FIELDS(type, btnFire1);
    NW_FIELDS(type, btnFire2);
    NW_FIELDS(type, useAxis);
    NW_FIELDS(type, active);
}

}  // namespace nw
