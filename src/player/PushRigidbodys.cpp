/*
 * Turns the capsule's contacts into forces on non-kinematic bodies, applied at the point of
 * contact: a fixed downward one when the capsule was moving steeply down, otherwise one along its
 * velocity.
 */
#include "player/PushRigidbodys.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Rigidbody.h"

namespace nw {

void PushRigidbodys::Awake() {
    cc_ = Object()->GetComponent<CharacterController>();
    if (!cc_) Log("PushRigidbodys on " + ObjectPath(Object()) + ": no CharacterController on the object");
}

void PushRigidbodys::OnControllerColliderHit(const ControllerColliderHit& hit) {
    if (!IsActiveAndEnabled()) return;
    Rigidbody* body = hit.rigidbody;
    if (!body || body->isKinematic) return;
    Vec3 force;
    if (hit.moveDirection.y < -0.3f) {
        force = Vec3(0, -0.5f, 0) * 20.0f * weight;  // standing on it: 60 N down with the default weight
    } else {
        // The controller found in Awake is only a fallback; with neither, the force is zero. At 3
        // units per second the default pushPower gives 6 N.
        const CharacterController* cc = hit.controller ? hit.controller : cc_.Get();
        force = (cc ? cc->Velocity() : Vec3::Zero()) * pushPower;
    }
    body->AddForceAtPosition(force, hit.point, ForceMode::Force);
}

NW_COMPONENT(PushRigidbodys) {
    NW_FIELDS(type, pushPower);
    NW_FIELDS(type, weight);
}

}  // namespace nw
