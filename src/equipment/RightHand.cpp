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
    type.Field("_Gun", &RightHand::_Gun);
    type.Field("armed", &RightHand::armed);
    type.Field("speed", &RightHand::speed);
    type.Op("Armed", &RightHand::Armed);
    type.Op("NotArmed", &RightHand::NotArmed);
    type.Op("ShowHand", &RightHand::ShowHand);
    type.Op("HideHand", &RightHand::HideHand);
}

}  // namespace nw
