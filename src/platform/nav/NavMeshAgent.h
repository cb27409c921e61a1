#pragma once
// A walker on the walk mesh: give it a destination or a path and it moves its
// object along the path corners each frame (after Update), staying on the
// mesh. Game code may set its velocity each frame from outside (root motion):
// the length is the pace, the path picks the direction.
//
// With updatePosition off the agent keeps its own position (NextPosition())
// and leaves the object's transform alone; with updateRotation on it turns
// the object to face where it walks, at angularSpeed.
#include "platform/core/Component.h"
#include "platform/nav/NavAgent.h"

namespace nw {

class NavMeshAgent : public Component {
public:
    float speed = 3.5f;             // units per second
    float angularSpeed = 120.0f;    // degrees per second
    float acceleration = 8.0f;      // units per second squared, also braking
    float stoppingDistance = 0.0f;  // units
    bool autoBraking = true;
    bool isStopped = false;
    bool updatePosition = true;
    bool updateRotation = true;

    // Paths from where the agent stands; false when the target has no walk mesh near it.
    bool SetDestination(Vec3 target);
    // The path from where the agent stands, without following it.
    NavPath CalculatePath(Vec3 target) const;
    // Follows the path; false for an invalid or empty one (the current path is dropped).
    bool SetPath(const NavPath& path);
    void ResetPath() { agent_.ResetPath(); }
    void Stop() { isStopped = true; }
    void Resume() { isStopped = false; }
    // Places the agent (and with updatePosition its object) without walking.
    void Warp(Vec3 position);

    // Used by the coming step only.
    void SetVelocity(Vec3 velocity) { agent_.SetVelocity(velocity); }
    Vec3 Velocity() const { return agent_.Velocity(); }
    Vec3 DesiredVelocity() const { return agent_.DesiredVelocity(); }
    float RemainingDistance() const { return agent_.RemainingDistance(); }
    bool HasPath() const { return agent_.HasPath(); }
    NavPathStatus PathStatus() const { return agent_.PathStatus(); }
    const NavPath& Path() const { return agent_.Path(); }
    Vec3 SteeringTarget() const { return agent_.SteeringTarget(); }
    Vec3 Destination() const { return HasPath() ? agent_.Path().corners.back() : Position(); }
    Vec3 NextPosition() const { return Position(); }
    bool HasArrived() const { return agent_.HasArrived(); }

    // One step of dt game seconds (the walk-mesh system calls it each frame).
    void Step(float dt);
    void SetMesh(const NavMesh* mesh) { agent_.SetMesh(mesh); }

    void OnEnable() override;
    void OnDisable() override;

private:
    Vec3 Position() const;

    NavAgent agent_;
    Vec3 ownPosition_;  // with updatePosition off
    bool hasOwnPosition_ = false;
};

}  // namespace nw
