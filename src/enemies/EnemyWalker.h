#pragma once
// A scripted zombie that walks in a straight line to a fixed point, without
// collision, and removes its parent object (with itself) on arrival.
#include "platform/core/Component.h"

namespace nw {

class Animator;

class EnemyWalker : public Component {
public:
    static constexpr float kArrive = 0.05f;  // units

    Ref<SceneObject> targetTrans;  // where to walk
    Vec3 fixedTargetPos;           // its position at scene start, at the walker's own height
    Ref<Animator> myAnim;
    float walkSpeed = 2.0f;        // units per second

    void Start() override;
    void FixedUpdate() override;
};

}  // namespace nw
