#pragma once
// A simulated body: the first collider on the same object becomes a dynamic
// (or kinematic) body with this mass and drag. Its pose is read back into the
// object after every fixed step; moving the object by hand teleports it.
// Fields written directly apply at the next fixed step; the setters at once.
#include "platform/core/Component.h"
#include "platform/physics/PhysicsWorld.h"

namespace nw {

class Collider;
class PhysicsSystem;

class Rigidbody : public Component {
public:
    float mass = 1.0f;          // kg
    float drag = 0.0f;          // linear damping, per second
    float angularDrag = 0.05f;  // per second
    bool useGravity = true;
    bool isKinematic = false;   // moved only by its object, pushes dynamic bodies

    void SetKinematic(bool kinematic);
    void SetUseGravity(bool on);
    void SetMass(float kg);

    // Units per second; zero before the body exists.
    Vec3 Velocity() const;
    void SetVelocity(Vec3 velocity);
    Vec3 AngularVelocity() const;  // radians per second
    void SetAngularVelocity(Vec3 radiansPerSecond);

    // Force (N) spread over the next step, Impulse (N s) at once; Acceleration
    // and VelocityChange ignore the mass. AddRelativeForce takes the object's own axes.
    void AddForce(Vec3 force, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(Vec3 force, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(Vec3 force, Vec3 worldPoint, ForceMode mode = ForceMode::Force);
    void AddTorque(Vec3 torque, ForceMode mode = ForceMode::Force);
    bool IsSleeping() const;
    void WakeUp();

    // The collider whose body this is, or null when the object has none.
    Collider* BodyCollider() const;

    // Adding or removing a Rigidbody rebuilds the object's body (static <-> simulated).
    // It has no enabled state of its own: switch isKinematic instead.
    void Awake() override;
    void OnDestroy() override;

private:
    friend class PhysicsSystem;
    BodyId BodyOrNull() const;
    PhysicsWorld* Backend() const;

    // What the body was last given.
    float syncedMass_ = 1.0f;
    float syncedDrag_ = 0.0f;
    float syncedAngularDrag_ = 0.05f;
    bool syncedGravity_ = true;
    bool syncedKinematic_ = false;
};

}  // namespace nw
