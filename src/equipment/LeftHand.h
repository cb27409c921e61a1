#pragma once
// The left hand. This first version takes its animation controller and frees
// its arm when the scene starts (the left arm is never locked afterwards);
// raising and lowering come with the hands.
#include "platform/core/Component.h"

namespace nw {

class Animator;
class Arm;

class LeftHand : public Component {
public:
    Ref<Animator> _Animator;  // the first one on the hand or beneath it
    Ref<Arm> _LefttArm;       // the arm above the hand
    float speed = 9.0f;       // approach rate per second

    void Start() override;
    void ShowHand() { _Shown = true; }
    void HideHand() { _Shown = false; }
    void Animation_Push() {}  // thin until the hands are built
    bool _Shown = false;
};

}  // namespace nw
