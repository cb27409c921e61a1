#pragma once
// Keeps its object only under one control scheme: the object is deactivated
// unless the player's Interactions.InputMode equals _InputMode.
#include "platform/core/Component.h"
#include "settings/ControlScheme.h"

namespace nw {

class DependOnInputMode : public Component {
public:
    ControlScheme _InputMode = ControlScheme::Developer;
    Ref<Component> _Interactions;  // the player's InputModeHolder

    void Start() override;
    void Deactivate();

private:
    Routine Check();
};

}  // namespace nw
