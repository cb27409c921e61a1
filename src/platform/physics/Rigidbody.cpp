/*
 * Connects an object's rigid body settings, motion and forces to the physics world's body held by
 * its collider. Mass, gravity and kinematic changes are stored in the component first and then
 * passed on through PhysicsSystem::Sync. Velocities, forces and sleep state are not stored here:
 * those calls look up the body through BodyOrNull each time and do nothing, or return zero or
 * false, when there is none.
 */
#include "platform/physics/Rigidbody.h"

#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsSystem.h"

namespace nw {

Collider* Rigidbody::BodyCollider() const {
    // With several colliders, the first that is not a character controller stands for the body.
    for (Collider* c : Object()->GetComponents<Collider>())
        if (!c->IsCharacterController()) return c;
    return nullptr;
}

PhysicsWorld* Rigidbody::Backend() const {
    PhysicsSystem* s = GetWorld().GetSystem<PhysicsSystem>();
    return s ? &s->Backend() : nullptr;
}

// A non-null result also proves that Backend() is non-null, which is why callers use it unchecked.
BodyId Rigidbody::BodyOrNull() const {
    Collider* c = BodyCollider();
    PhysicsWorld* w = Backend();
    // The last test keeps this component from driving a body whose collider answers to a different
    // Rigidbody.
    if (!c || !w || !w->IsValid(c->Body()) || c->AttachedRigidbody() != this) return {};
    return c->Body();
}

// A body created static stays static in PhysicsWorld, so gaining a Rigidbody takes a rebuild, not
// a Sync.
void Rigidbody::Awake() {
    if (auto* s = GetWorld().GetSystem<PhysicsSystem>()) s->RebuildBodyOf(*Object());
}

void Rigidbody::OnDestroy() {
    if (auto* s = GetWorld().GetSystem<PhysicsSystem>()) s->RebuildBodyOf(*Object());
}

void Rigidbody::SetKinematic(bool kinematic) {
    // Set before Sync, which receives only the collider, not the new value. Without a collider the
    // setting just stays in the field.
    isKinematic = kinematic;
    if (Collider* c = BodyCollider())
        if (auto* s = GetWorld().GetSystem<PhysicsSystem>()) s->Sync(*c);
}

void Rigidbody::SetUseGravity(bool on) {
    useGravity = on;
    if (Collider* c = BodyCollider())
        if (auto* s = GetWorld().GetSystem<PhysicsSystem>()) s->Sync(*c);
}

void Rigidbody::SetMass(float kg) {
    mass = kg;
    if (Collider* c = BodyCollider())
        if (auto* s = GetWorld().GetSystem<PhysicsSystem>()) s->Sync(*c);
}

Vec3 Rigidbody::Velocity() const {
    const BodyId b = BodyOrNull();
    // Zero can mean either no body or a body at rest.
    return b.IsNull() ? Vec3{} : Backend()->Velocity(b);
}

void Rigidbody::SetVelocity(Vec3 velocity) {
    if (const BodyId b = BodyOrNull(); !b.IsNull()) Backend()->SetVelocity(b, velocity);
}

Vec3 Rigidbody::AngularVelocity() const {
    const BodyId b = BodyOrNull();
    return b.IsNull() ? Vec3{} : Backend()->AngularVelocity(b);
}

void Rigidbody::SetAngularVelocity(Vec3 radiansPerSecond) {
    if (const BodyId b = BodyOrNull(); !b.IsNull()) Backend()->SetAngularVelocity(b, radiansPerSecond);
}

void Rigidbody::AddForce(Vec3 force, ForceMode mode) {
    if (const BodyId b = BodyOrNull(); !b.IsNull()) Backend()->AddForce(b, force, mode, Space::World);
}

void Rigidbody::AddRelativeForce(Vec3 force, ForceMode mode) {
    // Space::Self reads the vector in the body's own axes: after a 90 degree turn about y, (0, 0,
    // 1) pushes along world x.
    if (const BodyId b = BodyOrNull(); !b.IsNull()) Backend()->AddForce(b, force, mode, Space::Self);
}

void Rigidbody::AddForceAtPosition(Vec3 force, Vec3 worldPoint, ForceMode mode) {
    if (const BodyId b = BodyOrNull(); !b.IsNull()) Backend()->AddForceAtPosition(b, force, worldPoint, mode);
}

void Rigidbody::AddTorque(Vec3 torque, ForceMode mode) {
    if (const BodyId b = BodyOrNull(); !b.IsNull()) Backend()->AddTorque(b, torque, mode, Space::World);
}

bool Rigidbody::IsSleeping() const {
    const BodyId b = BodyOrNull();
    return !b.IsNull() && Backend()->IsSleeping(b);
}

void Rigidbody::WakeUp() {
    if (const BodyId b = BodyOrNull(); !b.IsNull()) Backend()->WakeUp(b);
}

NW_COMPONENT(Rigidbody) {
    NW_FIELDS(type, mass);
    NW_FIELDS(type, drag);
    NW_FIELDS(type, angularDrag);
    NW_FIELDS(type, useGravity);
    NW_FIELDS(type, isKinematic);
    NW_OPS(type, SetKinematic);
    NW_OPS(type, SetUseGravity);
    NW_OPS(type, WakeUp);
}

}  // namespace nw
