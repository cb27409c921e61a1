#pragma once
// The right hand, which carries the gun: it rises holding the gun when an enemy
// is aimed at and the player is armed, fires the gun for the interaction
// engine, and takes ammunition into it. Lowered, an armed hand keeps the gun in
// view; an unarmed one hides.
#include "equipment/Hand.h"

namespace nw {

class Arm;
class Enemy;
class Gun;

class RightHand : public Hand {
public:
    static constexpr float kArmedHideDelay = 0.5f;  // more seconds to wait while the gun is out

    RightHand() : Hand({0.0f, -0.15f, -0.1f}, 0.005f) {}

    Ref<Arm> _RightArm;
    Ref<Gun> _Gun;
    bool armed = false;  // the player has the gun

    void Start() override;
    void ShowHand() override;
    void AimEnemy();
    // True when the gun fired at the enemy (null for a bare "Enemy"-tagged target).
    bool Shoot(Enemy* _Enemy);
    void AddAmmo(int _Amount);
    void Armed();
    void NotArmed() { armed = false; }

protected:
    Routine HideRoutine() override;
};

}  // namespace nw
