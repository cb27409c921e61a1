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

void TouchControls::Show(bool stick, bool fire1, bool fire2) {
    if (SceneObject* s = _LeftStick.Get()) s->SetActive(stick);
    if (SceneObject* f = _Fire1.Get()) f->SetActive(fire1);
    if (SceneObject* f = _Fire2.Get()) f->SetActive(fire2);
}

NW_COMPONENT(TouchControls) {
    type.Op("Mode_Standard", &TouchControls::Mode_Standard);
    type.Op("Mode_Interact", &TouchControls::Mode_Interact);
    type.Op("Mode_Watching", &TouchControls::Mode_Watching);
}

}  // namespace nw
