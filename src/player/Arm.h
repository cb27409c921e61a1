#pragma once
// One arm above a hand model: follows the camera's turning with a lag and,
// while locked, holds its pitch at the last level-to-slightly-down pitch the
// camera had. The smoothing factor is applied once per frame, so it depends on
// the frame rate (after the first second an unlocked arm closes 90 % of the
// remaining angle each frame, a locked one 15 %).
#include "platform/core/Component.h"

namespace nw {

class Arm : public Component {
public:
    float speed = 0.9f;        // share of the remaining angle closed per frame, once fully eased in
    float origspeed = 0;       // = speed when the scene starts
    float lockspeed = 0;       // = speed / 6 when the scene starts
    float lerpTime = 1.0f;     // seconds to ease in
    float currentLerpTime = 0;
    Ref<SceneObject> _Camera;  // the main camera's object
    float _LockedEulX = 0;     // degrees
    bool locked = true;

    void Start() override;
    void Update() override;

    void LockArm() { locked = true; }
    void UnlockArm() { locked = false; }
};

}  // namespace nw
