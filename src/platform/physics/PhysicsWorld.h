#pragma once
// The physics world: colliders, rigid bodies, trigger volumes, contact reports
// and scene queries, on its own, without the scene graph. The component layer
// keeps one body per collider (or per rigid body with its colliders), stores its
// collider reference in the body's userId, pushes poses of static and kinematic
// bodies before each step and reads dynamic poses back after it.
//
// Units: world units (metres), seconds, kilograms. Layers 0..31.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Layers.h"
#include "platform/core/Math.h"
#include "platform/core/Transform.h"  // Space: the same world/own-axes choice as transforms

namespace nw {

// A body handle. The generation makes a handle to a removed body (even if its
// slot was reused) read as invalid everywhere; 0 is never a live generation.
struct BodyId {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;

    constexpr bool IsNull() const { return generation == 0; }
    constexpr bool operator==(const BodyId&) const = default;
};

// One bit per layer.
struct LayerMask {
    std::uint32_t bits = 0;

    static constexpr LayerMask None() { return {0u}; }
    static constexpr LayerMask All() { return {~0u}; }
    // Every layer but "Ignore Raycast" (2): what rays hit unless told otherwise.
    static constexpr LayerMask DefaultRaycast() { return {kDefaultRaycastLayers}; }
    // An out-of-range layer gives an empty mask.
    static constexpr LayerMask Of(int layer) {
        return {layer >= 0 && layer < 32 ? 1u << static_cast<unsigned>(layer) : 0u};
    }
    constexpr bool Contains(int layer) const { return (bits & Of(layer).bits) != 0; }
    constexpr LayerMask operator|(LayerMask o) const { return {bits | o.bits}; }
    constexpr LayerMask operator&(LayerMask o) const { return {bits & o.bits}; }
    constexpr LayerMask operator~() const { return {~bits}; }
    constexpr bool operator==(const LayerMask&) const = default;
};

enum class QueryTriggers { Ignore, Collide };

// Static: never moves by itself (level geometry, fixed colliders without a rigid
// body). Kinematic: moved only by SetPose, pushes dynamic bodies, is not pushed.
// Dynamic: simulated (mass, gravity, forces).
enum class BodyType { Static, Kinematic, Dynamic };

enum class ShapeType { Box, Sphere, Capsule, Mesh };

// One collider shape of a body, placed at `center` in the body's local axes.
struct ShapeDesc {
    ShapeType type = ShapeType::Box;
    Vec3 center{};
    Vec3 halfExtents{0.5f, 0.5f, 0.5f};  // box
    float radius = 0.5f;                 // sphere, capsule
    float height = 2.0f;                 // capsule: total height along local y, caps included
    // Triangle mesh (static or kinematic bodies only): three indices per triangle.
    std::vector<Vec3> vertices;
    std::vector<std::uint32_t> indices;

    static ShapeDesc Box(Vec3 halfExtents, Vec3 center = {});
    static ShapeDesc Sphere(float radius, Vec3 center = {});
    static ShapeDesc Capsule(float radius, float height, Vec3 center = {});
    static ShapeDesc Mesh(std::vector<Vec3> vertices, std::vector<std::uint32_t> indices);
};

struct BodyDesc {
    BodyType type = BodyType::Static;
    std::vector<ShapeDesc> shapes;
    Vec3 position{};
    Quat rotation{};
    // The object's world scale, applied to the shapes the way colliders scale:
    // boxes per axis, spheres by the largest axis, capsule radius by the larger of x and z.
    Vec3 scale{1, 1, 1};
    int layer = 0;
    bool trigger = false;  // reports overlaps only; nothing bounces off it
    bool enabled = true;   // a disabled body touches nothing and no query sees it
    float mass = 1.0f;     // kg, kinematic and dynamic bodies
    bool useGravity = true;
    float linearDrag = 0.0f;    // per second
    float angularDrag = 0.05f;  // per second
    float friction = 0.6f;
    float restitution = 0.0f;
    std::uint64_t userId = 0;
    std::string name;  // only for log messages
};

// How AddForce applies its vector: Force (N, spread over the next step, then
// cleared), Acceleration (m/s², ignores mass), Impulse (N·s, at once),
// VelocityChange (m/s, at once, ignores mass).
enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

struct RaycastHit {
    BodyId body;
    std::uint64_t userId = 0;
    int shape = 0;       // index into the body's shapes (triangle meshes: 0)
    float distance = 0;  // along the ray from its origin
    Vec3 point;
    Vec3 normal;  // unit, facing back toward the ray
};

// One report per body pair, whichever side is the trigger (if both are, the
// one created first). The component layer tells both objects. A body removed
// or disabled while inside leaves at the next step; its id may be stale by
// then, the userIds are kept in the report.
struct TriggerEvent {
    enum class Kind { Enter, Leave };
    Kind kind = Kind::Enter;
    BodyId trigger;
    BodyId other;
    std::uint64_t triggerUserId = 0;
    std::uint64_t otherUserId = 0;
};

// Solid pairs where at least one body moves (kinematic or dynamic). Begin has the
// deepest contact point; `normal` points from b toward a.
struct ContactEvent {
    enum class Kind { Begin, End };
    Kind kind = Kind::Begin;
    BodyId a;
    BodyId b;
    std::uint64_t userIdA = 0;
    std::uint64_t userIdB = 0;
    Vec3 point;
    Vec3 normal;
};

class CharacterMover;

class PhysicsWorld {
public:
    static constexpr float kFixedStep = 0.02f;  // seconds

    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // m/s², (0, -9.81, 0) at first.
    void SetGravity(Vec3 gravity);
    Vec3 Gravity() const;

    // Whether bodies on layers a and b touch at all (contacts, triggers and the
    // character mover); every pair does at first.
    void SetLayerCollision(int a, int b, bool collide);
    bool LayersCollide(int a, int b) const;

    // A bad description (no usable shape, NaN pose, a dynamic triangle mesh) is
    // logged and fixed up; a body with no usable shape at all gets a small box.
    BodyId CreateBody(const BodyDesc& desc);
    // Leaves of triggers it was in are reported at the next step.
    void RemoveBody(BodyId id);
    bool IsValid(BodyId id) const;
    std::size_t BodyCount() const;

    // Moves the body at once (kinematic bodies carry their velocity from the
    // move into contacts at the next step). Wakes a sleeping body.
    void SetPose(BodyId id, Vec3 position, Quat rotation);
    void SetPosition(BodyId id, Vec3 position);
    void SetRotation(BodyId id, Quat rotation);
    Vec3 Position(BodyId id) const;
    Quat Rotation(BodyId id) const;
    void SetScale(BodyId id, Vec3 scale);

    void SetEnabled(BodyId id, bool enabled);
    bool IsEnabled(BodyId id) const;
    void SetTrigger(BodyId id, bool trigger);
    bool IsTrigger(BodyId id) const;
    void SetLayer(BodyId id, int layer);
    int Layer(BodyId id) const;
    void SetUserId(BodyId id, std::uint64_t userId);
    std::uint64_t UserId(BodyId id) const;
    BodyType Type(BodyId id) const;

    // Rigid body settings. Kinematic <-> dynamic switches a body with mass;
    // a static body stays static (logged).
    void SetKinematic(BodyId id, bool kinematic);
    bool IsKinematic(BodyId id) const;
    void SetMass(BodyId id, float mass);
    float Mass(BodyId id) const;
    void SetUseGravity(BodyId id, bool useGravity);
    bool UsesGravity(BodyId id) const;
    void SetDrag(BodyId id, float linearDrag, float angularDrag);
    void SetVelocity(BodyId id, Vec3 velocity);  // m/s
    Vec3 Velocity(BodyId id) const;
    void SetAngularVelocity(BodyId id, Vec3 radiansPerSecond);
    Vec3 AngularVelocity(BodyId id) const;
    void AddForce(BodyId id, Vec3 force, ForceMode mode = ForceMode::Force, Space space = Space::World);
    // Force at a world point: also turns the body.
    void AddForceAtPosition(BodyId id, Vec3 force, Vec3 worldPoint, ForceMode mode = ForceMode::Force);
    void AddTorque(BodyId id, Vec3 torque, ForceMode mode = ForceMode::Force, Space space = Space::World);
    bool IsSleeping(BodyId id) const;
    void WakeUp(BodyId id);

    // One fixed step of dt seconds (normally kFixedStep), then this step's reports.
    void Step(float dt = kFixedStep);
    const std::vector<TriggerEvent>& TriggerEvents() const;
    const std::vector<ContactEvent>& ContactEvents() const;
    // Pairs currently inside each other (trigger, other), in no set order.
    std::vector<std::pair<BodyId, BodyId>> TriggerOverlaps() const;

    // A ray from origin along direction (need not be unit length) for at most
    // maxDistance. A ray that starts inside a shape does not hit that shape.
    std::optional<RaycastHit> Raycast(Vec3 origin, Vec3 direction, float maxDistance,
                                      LayerMask mask = LayerMask::DefaultRaycast(),
                                      QueryTriggers triggers = QueryTriggers::Ignore) const;
    // Every hit, nearest first; one per body and shape.
    std::vector<RaycastHit> RaycastAll(Vec3 origin, Vec3 direction, float maxDistance,
                                       LayerMask mask = LayerMask::DefaultRaycast(),
                                       QueryTriggers triggers = QueryTriggers::Ignore) const;
    // The first hit on the segment from a to b.
    std::optional<RaycastHit> Linecast(Vec3 a, Vec3 b, LayerMask mask = LayerMask::DefaultRaycast(),
                                       QueryTriggers triggers = QueryTriggers::Ignore) const;
    // Bodies whose shapes overlap the sphere, each once, in no set order.
    std::vector<BodyId> OverlapSphere(Vec3 center, float radius, LayerMask mask = LayerMask::All(),
                                      QueryTriggers triggers = QueryTriggers::Ignore) const;
    bool CheckSphere(Vec3 center, float radius, LayerMask mask = LayerMask::All(),
                     QueryTriggers triggers = QueryTriggers::Ignore) const;
    // The box around the body's shapes where they stand now (a little larger than
    // the shapes): a ray can hit the body only inside it. False for a removed body.
    bool Bounds(BodyId id, Vec3& lo, Vec3& hi) const;

    struct Impl;

private:
    friend class CharacterMover;
    std::unique_ptr<Impl> impl_;
};

}  // namespace nw
