/*
 * Polls both controller hands each frame and switches the prompt object when the combined answer
 * changes. One connected hand is enough to hide it, and a missing VR runtime counts as none
 * connected.
 */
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
    // _ShowText must mirror the prompt's real state, since a match here skips SetActive.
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
    NW_FIELDS(type, _ShowText);
    NW_FIELDS(type, _Text);
    NW_OPS(type, Activate);
    NW_OPS(type, Deactivate);
}

}  // namespace nw
