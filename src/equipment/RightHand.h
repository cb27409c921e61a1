#pragma once
// The right hand, which carries the gun. This first version keeps whether the
// player is armed and takes its animation controller; raising, aiming and
// shooting come with the hands.
#include "platform/core/Component.h"

namespace nw {

class Animator;
class Arm;
class Gun;

class RightHand : public Component {
public:
    Ref<Animator> _Animator;
    Ref<Arm> _RightArm;
    Ref<Gun> _Gun;
    bool armed = false;  // the player has the gun
    float speed = 9.0f;

    void Start() override;
    void Armed();
    void NotArmed() { armed = false; }
    void ShowHand();
    void HideHand();
};

}  // namespace nw
