#pragma once
// The on-screen touch controls' modes, switched by the interaction engine.
// Children by index: 0 the movement joystick, 1 never switched, 2 the action
// button, 3 the second button.
#include "platform/core/Component.h"

namespace nw {

class TouchControls : public Component {
public:
    Ref<SceneObject> _LeftStick;  // child 0
    Ref<SceneObject> _Fire1;      // child 2
    Ref<SceneObject> _Fire2;      // child 3

    void Awake() override;

    void Mode_Standard() { Show(true, false, true); }
    void Mode_Interact() { Show(true, true, true); }
    void Mode_Watching() { Show(false, true, false); }

private:
    void Show(bool stick, bool fire1, bool fire2);
};

}  // namespace nw
