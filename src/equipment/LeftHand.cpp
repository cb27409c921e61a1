/*
 * Raises and lowers the left hand by switching the target and rate that Hand::FixedUpdate uses,
 * beginning the scene with a hide.
 */
#include "equipment/LeftHand.h"

#include "platform/core/SceneObject.h"
#include "player/Arm.h"

namespace nw {

void LeftHand::Start() {
    SetUpHand();
    _LefttArm = Object()->GetComponentInParent<Arm>();
    HideHand();
    if (Arm* arm = _LefttArm.Get()) arm->UnlockArm();
}

void LeftHand::ShowHand() {
    speed = origspeed;
    ShowModel(true);
    _TargetPosition = _OriginalPosition;
    if (hideStarted_) {
        // A hide still waiting would otherwise lower the hand again.
        StopRoutine(HideHandRoutine);
        speed = slowspeed;
    }
}

Routine LeftHand::HideRoutine() {
    speed = slowspeed;
    co_await Wait(kHideDelay);
    // Set only after the delay, and before Lowered(), which measures against it.
    _TargetPosition = _HiddenPosition;
    while (!Lowered()) co_await NextFrame();
    ShowModel(false);
    Animation_Idle();
    co_await NextFrame();
}

NW_COMPONENT(LeftHand) {
    type.Base<Hand>();
    NW_PROPERTIES(type, _LefttArm);  // found at start
}

}  // namespace nw
