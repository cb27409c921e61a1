#include "input/OculusGamepadCheck.h"

#include "platform/core/SceneObject.h"
#include "platform/vr/VRRuntime.h"

namespace nw {

void OculusGamepadCheck::Start() { Activate(); }

void OculusGamepadCheck::Update() {
    const VRRuntime* vr = VRRuntime::Of(GetWorld());
    const bool connected =
        vr && (vr->ControllerConnected(ControllerHand::Right) || vr->ControllerConnected(ControllerHand::Left));
    if (connected) Deactivate();
    else Activate();
}

// Both switch the prompt only on a change.
void OculusGamepadCheck::Activate() {
    if (_ShowText) return;
    _ShowText = true;
    if (SceneObject* text = _Text.Get()) text->SetActive(true);
}

void OculusGamepadCheck::Deactivate() {
    if (!_ShowText) return;
    _ShowText = false;
    if (SceneObject* text = _Text.Get()) text->SetActive(false);
}

NW_COMPONENT(OculusGamepadCheck) {
    type.Field("_ShowText", &OculusGamepadCheck::_ShowText);
    type.Field("_Text", &OculusGamepadCheck::_Text);
    type.Op("Activate", &OculusGamepadCheck::Activate);
    type.Op("Deactivate", &OculusGamepadCheck::Deactivate);
}

}  // namespace nw
