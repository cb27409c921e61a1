/*
 * Turns collider components into shape descriptions and hands their state changes to the
 * PhysicsSystem of their world. Enabling, disabling, destroying and SetTrigger each look the
 * system up anew and skip the call when there is none. Each Shape() builds its result from the
 * current fields on every call and keeps nothing, so an edited field shows up in the next call.
 * Mesh input that can't be used is logged and replaced by a cube.
 */
#include "platform/physics/Collider.h"

#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"

namespace nw {

PhysicsSystem* Collider::System() const { return GetWorld().GetSystem<PhysicsSystem>(); }

// The field is stored first because Sync gets only the collider and no trigger value; without a
// system the field still keeps the new setting.
void Collider::SetTrigger(bool trigger) {
    isTrigger = trigger;
    if (PhysicsSystem* s = System()) s->Sync(*this);
}

Rigidbody* Collider::AttachedRigidbody() const {
    if (IsCharacterController()) return nullptr;
    const std::uint32_t version = Object()->ComponentsVersion();
    // A null answer is cached too, so the flag, not the pointer, tells whether the lookup was done
    // for this version.
    if (rigidbodyKnown_ && rigidbodyFor_ == version) return rigidbody_;
    Rigidbody* rb = Object()->GetComponent<Rigidbody>();
    // One body has one collider: a further collider on the same object gets null here, although
    // the object has a Rigidbody.
    rigidbody_ = rb && rb->BodyCollider() == this ? rb : nullptr;
    rigidbodyFor_ = version;
    rigidbodyKnown_ = true;
    return rigidbody_;
}

void Collider::OnEnable() {
    if (PhysicsSystem* s = System()) s->Activate(*this);
}

void Collider::OnDisable() {
    if (PhysicsSystem* s = System()) s->Deactivate(*this);
}

void Collider::OnDestroy() {
    if (PhysicsSystem* s = System()) s->Forget(*this);
}

ShapeDesc BoxCollider::Shape() const {
    Vec3 half = size * 0.5f;
    // A negative size mirrors the box onto itself, so only its magnitude counts: size (-2, 1, 4)
    // gives half extents (1, 0.5, 2). The centre keeps its sign.
    half = {std::fabs(half.x), std::fabs(half.y), std::fabs(half.z)};
    return ShapeDesc::Box(half, center);
}

ShapeDesc SphereCollider::Shape() const { return ShapeDesc::Sphere(std::fabs(radius), center); }

ShapeDesc CapsuleCollider::Shape() const { return ShapeDesc::Capsule(std::fabs(radius), std::fabs(height), center); }

namespace {

// Built-in meshes, in local units. Every face is wound so that
// (v1 - v0) x (v2 - v0) points out of the shape.
bool BuiltInMesh(const std::string& name, std::vector<Vec3>& vertices, std::vector<std::uint32_t>& indices) {
    if (name == "plane") {
        vertices = {{-5, 0, -5}, {-5, 0, 5}, {5, 0, 5}, {5, 0, -5}};
        indices = {0, 1, 2, 0, 2, 3};
        return true;
    }
    if (name == "quad") {
        vertices = {{-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}};
        indices = {0, 1, 2, 0, 2, 3};
        return true;
    }
    if (name == "cube") {
        const float h = 0.5f;
        vertices = {{-h, -h, -h}, {h, -h, -h}, {h, h, -h}, {-h, h, -h}, {-h, -h, h}, {h, -h, h}, {h, h, h}, {-h, h, h}};
        indices = {0, 2, 1, 0, 3, 2,   // -z
                   4, 5, 6, 4, 6, 7,   // +z
                   0, 4, 7, 0, 7, 3,   // -x
                   1, 2, 6, 1, 6, 5,   // +x
                   3, 7, 6, 3, 6, 2,   // +y
                   0, 1, 5, 0, 5, 4};  // -y
        return true;
    }
    return false;
}

}  // namespace

ShapeDesc MeshCollider::Shape() const {
    std::vector<Vec3> v;
    std::vector<std::uint32_t> idx;
    // A built-in name wins: vertices and indices are ignored whenever mesh is set.
    if (!mesh.empty()) {
        if (!BuiltInMesh(mesh, v, idx)) {
            Log(ObjectPath(Object()) + ": MeshCollider: unknown mesh '" + mesh + "' (plane, quad, cube); using a cube");
            BuiltInMesh("cube", v, idx);
        }
        return ShapeDesc::Mesh(std::move(v), std::move(idx));
    }
    v = vertices;
    // An empty index list counts as bad, so a collider with neither name nor triangles becomes a
    // cube.
    bool bad = indices.size() % 3 != 0 || indices.empty();
    // The sign is tested before the cast, which would turn -1 into a huge index.
    for (int i : indices) bad = bad || i < 0 || static_cast<std::size_t>(i) >= vertices.size();
    if (bad) {
        Log(ObjectPath(Object()) + ": MeshCollider: indices must be whole triangles of existing vertices; using a cube");
        // Overwrites the vertices copied into v above.
        BuiltInMesh("cube", v, idx);
        return ShapeDesc::Mesh(std::move(v), std::move(idx));
    }
    for (int i : indices) idx.push_back(static_cast<std::uint32_t>(i));
    return ShapeDesc::Mesh(std::move(v), std::move(idx));
}

NW_COMPONENT(Collider) {
    NW_FIELDS(type, isTrigger);
    NW_OPS(type, SetTrigger);
}

NW_COMPONENT(BoxCollider) {
    type.Base<Collider>();
    NW_FIELDS(type, size);
    NW_FIELDS(type, center);
}

NW_COMPONENT(SphereCollider) {
    type.Base<Collider>();
    NW_FIELDS(type, radius);
    NW_FIELDS(type, center);
}

NW_COMPONENT(CapsuleCollider) {
    type.Base<Collider>();
    NW_FIELDS(type, radius);
    NW_FIELDS(type, height);
    NW_FIELDS(type, center);
}

NW_COMPONENT(MeshCollider) {
    type.Base<Collider>();
    NW_FIELDS(type, mesh);
    NW_FIELDS(type, vertices);
    NW_FIELDS(type, indices);
}

}  // namespace nw
