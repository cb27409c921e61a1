#include "interaction/ActionInput.h"

#include "platform/core/World.h"
#include "platform/vr/VRRuntime.h"

namespace nw {

bool ActionInputFired(World& world, int inputMode, KeyCode btnFire1) {
    const Input& input = world.GetInput();
    switch (inputMode) {
        case 0:
        case 1:
        case 4: return btnFire1 != KeyCode::None && input.GetKeyDown(btnFire1);
        case 3: return input.GetMouseButton(0) || input.TouchCount() > 0;
        case 5: {
            VRRuntime* vr = VRRuntime::Of(world);
            return vr && vr->TriggerDown();
        }
        default: return false;  // 2: head gaze acts by dwelling
    }
}

}  // namespace nw
