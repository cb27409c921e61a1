#pragma once
// Walking in a phone viewer by head tilt: looking down between 15 and 70
// degrees walks forwards; past 35 degrees the speed cap fades to running, back
// between 15 and 35 to walking (a hysteresis, so the mode does not flicker at
// one angle). Pitch is the main camera's world pitch in [0, 360), positive down.
#include "platform/core/Component.h"

namespace nw {

class RBCharacterController;
class Camera;
class Player;

class VRMovement : public Component {
public:
    bool _Walkmode = true;
    bool allowMovement = true;
    Ref<RBCharacterController> _RBCC;
    bool moveForward = false;
    bool UseTouchButton = false;  // true: Action starts and stops walking instead of the tilt

    static constexpr float MaxWalkAngle = 15.0f;  // degrees: walking starts at this pitch
    static constexpr float MinWalkAngle = 35.0f;  // degrees: running starts at this pitch
    static constexpr float MinRunAngle = 70.0f;   // degrees: looking further down stops

    void Start() override;
    void Update() override;

    void SetMove(bool newState);
    void AllowMovement(bool status) { allowMovement = status; }
    void Action();

    // The view's pitch this frame, degrees in [0, 360).
    float Pitch();

private:
    void BeginWalking();
    bool Hidden();  // crouched in a hiding spot
    Ref<Camera> camera_;
    Ref<Player> player_;
};

}  // namespace nw
