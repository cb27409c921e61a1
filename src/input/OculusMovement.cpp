#include "input/OculusMovement.h"

#include "platform/core/Log.h"

namespace nw {

void OculusMovement::OnEnable() {
    if (told_) return;
    told_ = true;
    Log("OculusMovement: walking with the headset controller is not built yet");
}

NW_COMPONENT(OculusMovement) {}

}  // namespace nw
