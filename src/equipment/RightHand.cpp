#include "equipment/RightHand.h"

#include "equipment/Gun.h"
#include "platform/anim/Animator.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "player/Arm.h"

namespace nw {

void RightHand::Start() {
    _Animator = Object()->GetComponentInChildren<Animator>(true);
    _RightArm = Object()->GetComponentInParent<Arm>();
    if (!_Gun) _Gun = Object()->GetComponentInChildren<Gun>(true);
}

void RightHand::Armed() {
    armed = true;
    Log("RightHand.Armed: armed; showing the gun not built yet");
}

void RightHand::ShowHand() { Log("RightHand.ShowHand: not built yet"); }
void RightHand::HideHand() { Log("RightHand.HideHand: not built yet"); }

NW_COMPONENT(RightHand) {
    NW_FIELDS(type, _Gun);
    NW_FIELDS(type, armed);
    NW_FIELDS(type, speed);
    NW_OPS(type, Armed);
    NW_OPS(type, NotArmed);
    NW_OPS(type, ShowHand);
    NW_OPS(type, HideHand);
}

}  // namespace nw
