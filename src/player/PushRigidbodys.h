#pragma once
// Pushes loose rigid bodies that the capsule runs into, and presses down on a
// body the capsule stands on instead of shoving it along.
#include "platform/core/Component.h"
#include "platform/physics/CharacterController.h"

namespace nw {

class PushRigidbodys : public Component, public ControllerHitReceiver {
public:
    float pushPower = 2.0f;  // force per unit of the capsule's speed (N s / unit)
    float weight = 6.0f;     // pressing down: 10 N per unit of weight

    void Awake() override;
    void OnControllerColliderHit(const ControllerColliderHit& hit) override;

private:
    Ref<CharacterController> cc_;
};

}  // namespace nw
