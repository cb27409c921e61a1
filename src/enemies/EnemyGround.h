#pragma once
// Keeps a scripted zombie's model pressed onto the floor and pitched along its
// slope, with no roll. It sits on the model, whose parent is the zombie's root;
// whatever moves the root, the model follows the ground beneath it.
#include "platform/core/Component.h"

namespace nw {

class EnemyGround : public Component {
public:
    static constexpr float kRayLift = 0.3f;     // units above the root the floor rays start
    static constexpr float kRayReach = 0.25f;   // units ahead of and behind the root
    static constexpr float kRayLength = 2.0f;
    static constexpr float kFollowRate = 8.0f;  // share per second of the remaining pose

    bool _alive = false;  // set true at scene start
    Quat _endRotation;    // the model's own rotation until a slope is found
    Ref<SceneObject> _enemyTransform;

    void Start() override;
    void Update() override;
    void RotateToGroundNormal();
};

}  // namespace nw
