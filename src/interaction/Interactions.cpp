#include "interaction/Interactions.h"

#include "platform/core/Log.h"

namespace nw {

void Interactions::Start() { Log("Interactions: aiming and actions not built yet"); }

void Interactions::Action() { Log("Interactions.Action: not built yet"); }

NW_COMPONENT(Interactions) {
    NW_FIELDS(type, InputMode);
    NW_FIELDS(type, rayDistance);
    NW_FIELDS(type, enemyDistance);
    NW_FIELDS(type, VRAutoClickWait);
    NW_OPS(type, Action);
}

}  // namespace nw
