#pragma once
// Keeps its object only under one control scheme: the object is deactivated
// unless the player's Interactions.InputMode equals _InputMode.
#include "platform/core/Component.h"

namespace nw {

class Interactions;

class DependOnInputMode : public Component {
public:
    int _InputMode = 0;  // 0 developer .. 5 handheld VR controller
    Ref<Interactions> _Interactions;

    void Start() override;
    void Deactivate();

private:
    Routine Check();
};

}  // namespace nw
