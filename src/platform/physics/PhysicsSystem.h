#pragma once
// The physics system of a world: owns the PhysicsWorld and, each fixed step
// (0.02 s of game time):
//   1. pushes what scripts changed: poses of colliders whose objects moved,
//      layers, trigger flags, enabled state, rigid-body settings;
//   2. steps the simulation;
//   3. reads the poses of dynamic bodies back into their objects;
//   4. reports, on every component of both objects, OnTriggerEnter/Exit for
//      overlaps that began or ended and OnCollisionEnter for solid contacts
//      that began.
// Each entry and each exit is reported exactly once. A collider disabled,
// deactivated or switched between trigger and solid while inside leaves at the
// next step; one destroyed while inside leaves at once, while both objects
// still exist (an object being destroyed hears nothing itself). Components of
// inactive objects hear nothing.
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <unordered_map>
#include <utility>

#include "platform/core/ComponentSet.h"
#include "platform/core/World.h"
#include "platform/physics/PhysicsWorld.h"

namespace nw {

class Collider;
class Rigidbody;

class PhysicsSystem : public WorldSystem {
public:
    explicit PhysicsSystem(World& world);
    ~PhysicsSystem() override;

    PhysicsWorld& Backend() { return *physics_; }
    const PhysicsWorld& Backend() const { return *physics_; }
    World& GetWorld() const { return world_; }

    void FixedStep(World& world) override;

    // The collider a backend body stands for (its userId), or null.
    Collider* ColliderOf(std::uint64_t userId) const;
    // Pairs (trigger, other) currently reported as inside each other.
    std::size_t OverlapCount() const { return inside_.size(); }
    // Changes whenever a collider gets or loses its body: lists of colliders kept
    // elsewhere are rebuilt then.
    std::uint64_t BodiesVersion() const { return bodiesVersion_; }

    // Component side, called by the colliders and rigid bodies.
    void Activate(Collider& collider);
    void Deactivate(Collider& collider);
    void Forget(Collider& collider);
    // Rebuilds the body of the object's first collider (a Rigidbody came or went).
    void RebuildBodyOf(SceneObject& object);
    // Pushes one collider's changed settings and pose now.
    void Sync(Collider& collider);

private:
    using PairKey = std::pair<std::uint64_t, std::uint64_t>;  // (trigger, other) collider ids
    struct Pair {
        Ref<Collider> trigger;
        Ref<Collider> other;
    };

    void CreateBody(Collider& collider);
    void ReadBack(Collider& collider);
    void DeliverTriggers();
    void DeliverContacts();
    // Calls f on every live component of an active object (copied first: handlers may add).
    template <class F>
    static void Tell(SceneObject* object, F&& f);

    World& world_;
    std::unique_ptr<PhysicsWorld> physics_;
    std::uint64_t nextId_ = 1;
    std::uint64_t bodiesVersion_ = 0;
    std::unordered_map<std::uint64_t, Ref<Collider>> byId_;
    ComponentSet<Collider> colliders_;  // every collider with a body
    std::map<PairKey, Pair> inside_;
};

}  // namespace nw
