/*
 * Looks up three child objects by position once in Awake and afterwards switches them together,
 * one flag each, whenever a mode is chosen. A mode call before Awake changes nothing, because
 * unset references are skipped.
 */
#include "input/TouchControls.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"

namespace nw {

void TouchControls::Awake() {
    SceneObject* o = Object();
    if (o->ChildCount() < 4)
        Log("TouchControls on " + ObjectPath(o) + ": needs 4 children (stick, -, action, second), has " +
            std::to_string(o->ChildCount()));
    _LeftStick = o->Child(0);
    _Fire1 = o->Child(2);
    _Fire2 = o->Child(3);
}

// All three flags are applied on each call, so a mode never depends on the one before it.
void TouchControls::Show(bool stick, bool fire1, bool fire2) {
    if (SceneObject* s = _LeftStick.Get()) s->SetActive(stick);
    if (SceneObject* f = _Fire1.Get()) f->SetActive(fire1);
    if (SceneObject* f = _Fire2.Get()) f->SetActive(fire2);
}

NW_COMPONENT(TouchControls) {
    NW_OPS(type, Mode_Standard);
    NW_OPS(type, Mode_Interact);
    NW_OPS(type, Mode_Watching);
}

}  // namespace nw
