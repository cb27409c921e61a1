#pragma once
// Walking and snap turns with the headset's handheld controller. Not built
// yet: the headset scheme enables it so that the set-up is complete, and it
// says once that the player cannot walk in this scheme.
#include "platform/core/Component.h"

namespace nw {

class OculusMovement : public Component {
public:
    void OnEnable() override;

private:
    bool told_ = false;
};

}  // namespace nw
