#include "interaction/Interactions.h"

#include "platform/core/Log.h"

namespace nw {

void Interactions::Start() { Log("Interactions: aiming and actions not built yet"); }

void Interactions::Action() { Log("Interactions.Action: not built yet"); }

NW_COMPONENT(Interactions) {
    type.Field("InputMode", &Interactions::InputMode);
    type.Field("rayDistance", &Interactions::rayDistance);
    type.Field("enemyDistance", &Interactions::enemyDistance);
    type.Field("VRAutoClickWait", &Interactions::VRAutoClickWait);
    type.Op("Action", &Interactions::Action);
}

}  // namespace nw
