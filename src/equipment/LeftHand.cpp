#include "equipment/LeftHand.h"

#include "platform/anim/Animator.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "player/Arm.h"

namespace nw {

void LeftHand::Start() {
    _Animator = Object()->GetComponentInChildren<Animator>(true);
    _LefttArm = Object()->GetComponentInParent<Arm>();
    if (Arm* arm = _LefttArm.Get()) arm->UnlockArm();
}


NW_COMPONENT(LeftHand) {
    type.Field("speed", &LeftHand::speed);
    type.Op("ShowHand", &LeftHand::ShowHand);
    type.Op("HideHand", &LeftHand::HideHand);
    type.Op("Animation_Push", &LeftHand::Animation_Push);
}

}  // namespace nw
