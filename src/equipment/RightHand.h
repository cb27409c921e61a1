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
    // Thin until the hands are built: aiming only remembers it is aimed, a shot
    // takes a bullet from the magazine (true when one was fired).
    void AimEnemy() { _Aiming = true; }
    bool Shoot(SceneObject* enemy);
    void AddAmmo(int amount);
    void Animation_Reload() {}
    bool _Shown = false;
    bool _Aiming = false;
};

}  // namespace nw
