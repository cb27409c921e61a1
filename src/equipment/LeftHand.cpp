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
    NW_FIELDS(type, speed);
    NW_OPS(type, ShowHand);
    NW_OPS(type, HideHand);
    NW_OPS(type, Animation_Push);
}

}  // namespace nw
