#pragma once
// Turns a zombie's head toward the player while LookAtPlayer is set, and back to
// a lowered idle pose otherwise. The head keeps its own rotation over whatever
// the body's animation does, so it runs after the animation each frame.
#include "platform/core/Component.h"

namespace nw {

class ZombieAnimated_Head : public Component {
public:
    static constexpr float kIdleDrop = 0.8f;   // the idle look is lowered by this much of the forward
    static constexpr float kEyeDrop = 0.5f;    // units below the head the look starts

    Ref<SceneObject> _PlayerTransform;  // the player; may be set in the scene
    bool LookAtPlayer = false;
    float _Speed = 36.0f;  // degrees per fixed step length, see LateUpdate
    Quat _LookIdleRotation;

    void Start() override;
    void LateUpdate() override;
    void FollowPlayer() { LookAtPlayer = true; }
    void StopFollow() { LookAtPlayer = false; }

private:
    Quat rotation_;  // the head's own world rotation
};

}  // namespace nw
