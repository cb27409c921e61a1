/*
 * Answers, for the given control scheme, whether the action input is active in this frame. It
 * keeps no state and reads the world's input or headset runtime on each call.
 */
#include "interaction/ActionInput.h"

#include "platform/core/World.h"
#include "platform/vr/VRRuntime.h"

namespace nw {

bool ActionInputFired(World& world, ControlScheme inputMode, KeyCode btnFire1) {
    const Input& input = world.GetInput();
    switch (inputMode) {
        case ControlScheme::Developer:
        case ControlScheme::Touchscreen:
        // An unassigned key counts as no input.
        case ControlScheme::VRGamepad: return btnFire1 != KeyCode::None && input.GetKeyDown(btnFire1);
        case ControlScheme::VRTouch: return input.GetMouseButton(0) || input.TouchCount() > 0;
        case ControlScheme::OculusVR: {
            // Without a headset runtime the trigger counts as not pressed.
            VRRuntime* vr = VRRuntime::Of(world);
            return vr && vr->TriggerDown();
        }
        case ControlScheme::VR: return false;  // head gaze acts by dwelling
    }
    return false;
}

}  // namespace nw
