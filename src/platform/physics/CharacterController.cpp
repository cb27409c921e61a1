/*
 * Moves a capsule collider through the world with a CharacterMover and reports what it hit.
 * OnEnable creates the mover; Move then brings it up to date with the fields and transform, lets
 * it resolve the motion and copies its position back to the object. placedPosition_ holds the last
 * position both sides agreed on, which tells a placement from outside apart from the controller's
 * own movement.
 */
#include "platform/physics/CharacterController.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"

namespace nw {

ShapeDesc CharacterController::Shape() const { return ShapeDesc::Capsule(radius, height, center); }

void CharacterController::Awake() { isTrigger = false; }

// An existing mover is reused when the component is enabled again. Without a physics system mover_
// stays null, and Move then returns kNone.
void CharacterController::EnsureMover() {
    if (mover_) return;
    PhysicsSystem* s = System();
    if (!s) return;
    MoverDesc d;
    d.height = height;
    d.radius = radius;
    d.center = center;
    d.stepOffset = stepOffset;
    d.slopeLimit = slopeLimit;
    d.skinWidth = skinWidth;
    d.minMoveDistance = minMoveDistance;
    d.position = GetTransform().Position();
    d.layer = Object()->Layer();
    d.name = ObjectPath(Object());
    mover_ = std::make_unique<CharacterMover>(s->Backend(), d);
    placedPosition_ = d.position;
}

void CharacterController::SyncMover() {
    if (!mover_) return;
    const MoverDesc& d = mover_->Desc();
    if (d.height != height) mover_->SetHeight(height);
    if (d.radius != radius) mover_->SetRadius(radius);
    if (d.center != center) mover_->SetCenter(center);
    if (d.layer != Object()->Layer()) mover_->SetLayer(Object()->Layer());
    // OnDisable switches the mover off; if it is still off after a re-enable, this switches it on
    // before the next motion.
    if (mover_->IsEnabled() != IsActiveAndEnabled()) mover_->SetEnabled(IsActiveAndEnabled());
    // A script (or a moving parent) placed the object: follow without collision checks.
    const Vec3 p = GetTransform().Position();
    if (p != placedPosition_) {
        mover_->SetPosition(p);
        placedPosition_ = p;
    }
}

unsigned CharacterController::Move(Vec3 motion) {
    // Cleared before the early return, so a move that does nothing does not leave the previous
    // move's hits behind.
    hits_.clear();
    if (!mover_ || !IsActiveAndEnabled()) return CollisionFlags::kNone;
    SyncMover();
    const float dt = GetWorld().GetTime().deltaTime;
    const unsigned flags = mover_->Move(motion, dt);
    GetTransform().SetPosition(mover_->Position());
    // Read back from the transform, not the mover: a position under a parent can come back
    // slightly rounded, and SyncMover's exact comparison would take that difference for a
    // placement from outside.
    placedPosition_ = GetTransform().Position();

    PhysicsSystem* s = System();
    for (const ControllerHit& h : mover_->Hits()) {
        ControllerColliderHit hit;
        hit.controller = this;
        // The collider lookup can give null, and object and rigidbody are then null too, so
        // receivers must check before using them.
        hit.collider = s ? s->ColliderOf(h.userId) : nullptr;
        hit.object = hit.collider ? hit.collider->Object() : nullptr;
        hit.rigidbody = hit.collider ? hit.collider->AttachedRigidbody() : nullptr;
        hit.point = h.point;
        hit.normal = h.normal;
        hit.moveDirection = h.moveDirection;
        hit.moveLength = h.moveLength;
        hits_.push_back(hit);
    }
    if (hits_.empty()) return flags;
    // Copied: a receiver may add or remove components.
    std::vector<Ref<Component>> receivers;
    for (const auto& c : Object()->Components())
        if (dynamic_cast<ControllerHitReceiver*>(c.get())) receivers.emplace_back(c.get());
    // A receiver may call Move again, which clears and refills hits_; looping over a copy keeps
    // this round intact.
    const std::vector<ControllerColliderHit> hits = hits_;
    // Each reference is resolved again for every hit, so a receiver that was destroyed or disabled
    // by an earlier call gets no more. Two hits and three receivers make up to six calls, in hit
    // order.
    for (const ControllerColliderHit& hit : hits)
        for (const Ref<Component>& r : receivers)
            if (Component* c = r.Get(); c && c->Enabled() && !c->IsDestroying())
                dynamic_cast<ControllerHitReceiver*>(c)->OnControllerColliderHit(hit);
    return flags;
}

void CharacterController::OnEnable() {
    EnsureMover();
    Collider::OnEnable();
}

void CharacterController::OnDisable() {
    Collider::OnDisable();
    if (mover_) mover_->SetEnabled(false);
}

void CharacterController::OnDestroy() {
    Collider::OnDestroy();
    mover_.reset();
}

NW_COMPONENT(CharacterController) {
    type.Base<Collider>();
    NW_FIELDS(type, height);
    NW_FIELDS(type, radius);
    NW_FIELDS(type, center);
    NW_FIELDS(type, stepOffset);
    NW_FIELDS(type, slopeLimit);
    NW_FIELDS(type, skinWidth);
    NW_FIELDS(type, minMoveDistance);
}

}  // namespace nw
