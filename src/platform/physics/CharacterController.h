#pragma once
// The capsule character controller: an upright capsule that game code moves
// with Move(motion). It slides along walls, climbs steps up to stepOffset,
// stands on slopes up to slopeLimit and never tunnels. It is a collider too
// (on its object's layer): rays and trigger volumes see it.
//
// Every shape touched by a Move is reported, right after that Move, to each
// component of the object that also derives from ControllerHitReceiver
// (OnControllerColliderHit); the same hits stay readable through Hits().
#include <memory>
#include <vector>

#include "platform/physics/CharacterMover.h"
#include "platform/physics/Collider.h"

namespace nw {

class CharacterController;
class Rigidbody;

struct ControllerColliderHit {
    CharacterController* controller = nullptr;
    Collider* collider = nullptr;    // null for a body without a collider component
    SceneObject* object = nullptr;   // the touched collider's object
    Rigidbody* rigidbody = nullptr;  // the touched collider's rigid body, if any
    Vec3 point;                      // world contact point
    Vec3 normal;                     // surface normal, facing the capsule
    Vec3 moveDirection;              // unit direction of the part of the move that hit it
    float moveLength = 0;            // units that part of the move still had to go
};

// Mix into a component to hear about the controller's touches on its object.
class ControllerHitReceiver {
public:
    virtual void OnControllerColliderHit(const ControllerColliderHit& hit) = 0;

protected:
    ~ControllerHitReceiver() = default;
};

class CharacterController : public Collider {
public:
    CharacterController() : Collider(Kind::Character) {}
    float height = 2.0f;   // units, caps included
    float radius = 0.5f;   // units
    Vec3 center;           // capsule centre from the object's position, units
    float stepOffset = 0.3f;        // units
    float slopeLimit = 45.0f;       // degrees
    float skinWidth = 0.08f;        // units
    float minMoveDistance = 0.001f;  // units; shorter moves do nothing

    // Moves by motion (world units) this frame; returns CollisionFlags.
    unsigned Move(Vec3 motion);
    bool IsGrounded() const { return mover_ && mover_->IsGrounded(); }
    unsigned Flags() const { return mover_ ? mover_->Flags() : CollisionFlags::kNone; }
    // Units per second over the last Move.
    Vec3 Velocity() const { return mover_ ? mover_->Velocity() : Vec3{}; }
    const std::vector<ControllerColliderHit>& Hits() const { return hits_; }

    ShapeDesc Shape() const override;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class PhysicsSystem;
    void EnsureMover();
    // Follows changes made by scripts: fields, layer, placement.
    void SyncMover();

    std::unique_ptr<CharacterMover> mover_;
    std::vector<ControllerColliderHit> hits_;
    Vec3 placedPosition_;  // where the object was after the last Move or placement
};

}  // namespace nw
