#pragma once
// The capsule character mover: an upright capsule moved by sweeps that slide
// along what they hit, climb steps up to stepOffset where there is headroom
// for it (a step is tried only when one is in the way), stand on slopes up to
// slopeLimit and never pass through geometry however long one move is. It is
// not simulated; it is also a kinematic body of the world on its layer, so rays
// and trigger volumes see it and dynamic bodies bump into it.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/physics/PhysicsWorld.h"

namespace nw {

struct MoverDesc {
    float height = 2.0f;  // capsule, caps included (units)
    float radius = 0.5f;
    Vec3 center{};                   // capsule centre relative to the mover's position, world axes
    float stepOffset = 0.3f;         // tallest step climbed without jumping (units)
    float slopeLimit = 45.0f;        // steepest walkable ground (degrees)
    float skinWidth = 0.08f;         // gap kept to what it touches (units)
    float minMoveDistance = 0.001f;  // shorter moves do nothing
    Vec3 position{};
    int layer = 0;
    std::uint64_t userId = 0;
    std::string name;  // only for log messages
};

// Which sides of the capsule touched something during the last Move.
namespace CollisionFlags {
inline constexpr unsigned kNone = 0;
inline constexpr unsigned kSides = 1;
inline constexpr unsigned kAbove = 2;
inline constexpr unsigned kBelow = 4;
}  // namespace CollisionFlags

// One shape touched during a Move.
struct ControllerHit {
    BodyId body;
    std::uint64_t userId = 0;
    Vec3 point;            // world contact point
    Vec3 normal;           // surface normal at the contact, facing the capsule
    Vec3 moveDirection;    // unit direction of the part of the move that hit it
    float moveLength = 0;  // how far that part of the move still had to go
};

class CharacterMover {
public:
    // The world must outlive the mover.
    CharacterMover(PhysicsWorld& world, const MoverDesc& desc);
    ~CharacterMover();
    CharacterMover(const CharacterMover&) = delete;
    CharacterMover& operator=(const CharacterMover&) = delete;

    // Moves by motion (units), resolving collisions; deltaTime (seconds) only
    // turns the distance actually moved into Velocity(). Returns CollisionFlags.
    unsigned Move(Vec3 motion, float deltaTime);

    // Teleports without collision checks (placement by scripts).
    void SetPosition(Vec3 position);
    Vec3 Position() const;
    bool IsGrounded() const { return (flags_ & CollisionFlags::kBelow) != 0; }
    unsigned Flags() const { return flags_; }
    // Units per second over the last Move.
    Vec3 Velocity() const { return velocity_; }
    const std::vector<ControllerHit>& Hits() const { return hits_; }

    // The kinematic body that stands for the capsule in the world.
    BodyId Body() const { return body_; }
    void SetEnabled(bool enabled);
    bool IsEnabled() const { return enabled_; }
    void SetLayer(int layer);

    void SetHeight(float height);
    void SetRadius(float radius);
    void SetCenter(Vec3 center);
    const MoverDesc& Desc() const { return desc_; }

    struct Impl;

private:
    void Rebuild();

    PhysicsWorld& world_;
    MoverDesc desc_;
    BodyId body_;
    Vec3 position_;
    Vec3 velocity_;
    unsigned flags_ = CollisionFlags::kNone;
    bool enabled_ = true;
    std::vector<ControllerHit> hits_;
    std::unique_ptr<Impl> impl_;
};

}  // namespace nw
