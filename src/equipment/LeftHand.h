#pragma once
// The left hand: rises with a pushing gesture when the reticle rests on
// something the player can use, and sinks away out of sight 0.4 s after the
// player looks away. Its arm is freed when the scene starts and never locked again.
#include "equipment/Hand.h"

namespace nw {

class Arm;

class LeftHand : public Hand {
public:
    LeftHand() : Hand({0.0f, -0.25f, -0.1f}, 0.03f) {}

    Ref<Arm> _LefttArm;  // the arm above the hand

    void Start() override;
    // Rises at the slow rate once the hand has ever been lowered (always, after the scene starts).
    void ShowHand() override;

protected:
    Routine HideRoutine() override;
};

}  // namespace nw
