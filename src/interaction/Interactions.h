#pragma once
// The interaction engine. This first version keeps the control scheme's input
// mode, which the player's control set-up writes and input-dependent objects
// read; aiming, recognition and actions come with the interaction engine and
// are reported as not built yet.
#include "platform/core/Component.h"
#include "settings/ControlScheme.h"

namespace nw {

class Interactions : public Component {
public:
    ControlScheme InputMode = ControlScheme::Developer;  // the scheme being played
    float rayDistance = 1.85f;    // units
    float enemyDistance = 15.0f;  // units
    float VRAutoClickWait = 1.3f;  // seconds

    void Start() override;
    void Action();
};

}  // namespace nw
