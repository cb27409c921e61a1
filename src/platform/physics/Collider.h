#pragma once
// Collider components: the shapes of an object in the physics world, on the
// object's layer. Without a Rigidbody a collider is static level geometry
// (moved only when its object moves); with one (on the same object) the first
// collider becomes the simulated body. Trigger colliders only report overlaps.
//
// Sizes are in the object's local units and scale with it: boxes per axis,
// spheres by the largest axis, capsule radius by the larger of x and z.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/physics/PhysicsWorld.h"

namespace nw {

class Rigidbody;
class PhysicsSystem;

class Collider : public Component {
public:
    // Applied at the next fixed step when written directly; SetTrigger applies at once.
    bool isTrigger = false;

    void SetTrigger(bool trigger);
    // Without a cast: the physics system asks about every collider each fixed step.
    bool IsCharacterController() const { return kind_ == Kind::Character; }
    bool IsMesh() const { return kind_ == Kind::Mesh; }
    // The Rigidbody this collider's body belongs to, or null (static collider).
    Rigidbody* AttachedRigidbody() const;
    // The backend body; null until the collider first became active.
    BodyId Body() const { return body_; }
    std::uint64_t Id() const { return id_; }

    // The collider's shape in local units (centre included), unscaled.
    virtual ShapeDesc Shape() const = 0;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    enum class Kind { Shape, Mesh, Character };
    explicit Collider(Kind kind = Kind::Shape) : kind_(kind) {}
    PhysicsSystem* System() const;

private:
    friend class PhysicsSystem;
    Kind kind_;
    // AttachedRigidbody's answer, good while the object's components stay as they were.
    mutable Rigidbody* rigidbody_ = nullptr;
    mutable std::uint32_t rigidbodyFor_ = 0;
    mutable bool rigidbodyKnown_ = false;
    BodyId body_;
    std::uint64_t id_ = 0;
    // What the backend body was last given, to push only changes.
    BodyType appliedType_ = BodyType::Static;
    std::uint64_t syncedTick_ = 0;  // Transform::Tick() when the pose was last read
    Vec3 syncedPosition_;
    Quat syncedRotation_;
    Vec3 syncedScale_{1, 1, 1};
    int syncedLayer_ = 0;
    bool syncedTrigger_ = false;
    bool syncedEnabled_ = false;
    bool syncedObjectActive_ = false;
    ShapeDesc syncedShape_;
};

class BoxCollider : public Collider {
public:
    Vec3 size{1, 1, 1};  // units, full edge lengths
    Vec3 center;         // units, object's local axes
    ShapeDesc Shape() const override;
};

class SphereCollider : public Collider {
public:
    float radius = 0.5f;  // units
    Vec3 center;
    ShapeDesc Shape() const override;
};

class CapsuleCollider : public Collider {
public:
    float radius = 0.5f;  // units
    float height = 2.0f;  // units, caps included, along the local y axis
    Vec3 center;
    ShapeDesc Shape() const override;
};

// A static triangle mesh: a built-in shape ("plane": a 10 x 10 floor facing up,
// "quad": 1 x 1 facing -z, "cube": a closed unit box) or vertices and indices
// written in the scene (three indices per triangle, floors wound so that
// (v1 - v0) x (v2 - v0) points up). A mesh collider on a rigid body is not
// simulated: it moves kinematically with its object.
class MeshCollider : public Collider {
public:
    MeshCollider() : Collider(Kind::Mesh) {}
    std::string mesh;  // built-in shape name; empty when vertices are given
    std::vector<Vec3> vertices;
    std::vector<int> indices;
    ShapeDesc Shape() const override;
};

}  // namespace nw
