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

void LeftHand::ShowHand() { Log("LeftHand.ShowHand: not built yet"); }
void LeftHand::HideHand() { Log("LeftHand.HideHand: not built yet"); }

NW_COMPONENT(LeftHand) {
    NW_FIELDS(type, speed);
    NW_OPS(type, ShowHand);
    NW_OPS(type, HideHand);
}

}  // namespace nw
