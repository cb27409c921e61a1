#pragma once
// Steering of one walker along a walk-mesh path. Pure logic: the caller owns
// the position (a scene object, a benchmark array) and passes it in each step.
#include "platform/core/Math.h"
#include "platform/nav/NavMesh.h"

namespace nw {

class NavAgent {
public:
    // The mesh is not owned and must outlive the agent; without one the agent
    // walks its corners in straight lines.
    explicit NavAgent(const NavMesh* mesh = nullptr) : mesh_(mesh) {}
    void SetMesh(const NavMesh* mesh) { mesh_ = mesh; }
    const NavMesh* Mesh() const { return mesh_; }

    float speed = 3.5f;             // units per second when nothing sets the velocity
    float acceleration = 8.0f;      // units per second squared, also the braking rate
    float stoppingDistance = 0.0f;  // units short of the path's end where the agent stops
    bool autoBraking = true;        // slow down before the end instead of stopping at full speed

    // Finds a path from position to target on the mesh and follows it unless
    // it is invalid. Returns the status of the path found.
    NavPathStatus SetDestination(Vec3 position, Vec3 target);
    // Follows the given path from its first corner (an invalid or empty path
    // clears the current one).
    void SetPath(NavPath path);
    void ResetPath();
    bool HasPath() const { return !path_.corners.empty(); }
    const NavPath& Path() const { return path_; }
    NavPathStatus PathStatus() const { return path_.status; }

    void Stop() { stopped_ = true; }
    void Resume() { stopped_ = false; }
    bool IsStopped() const { return stopped_; }

    // The velocity of the coming step, set from outside (root motion). Its
    // length becomes the walking pace; the path decides the direction. Without
    // a path it moves the agent as it is. Used by the next Update only.
    void SetVelocity(Vec3 velocity);
    // Actual velocity of the last step, units per second.
    Vec3 Velocity() const { return velocity_; }
    // Velocity the agent wants at its own speed (zero when stopped or arrived).
    Vec3 DesiredVelocity() const { return desiredVelocity_; }
    // Distance along the path from the last known position to its end, units
    // (horizontal); 0 without a path.
    float RemainingDistance() const { return remaining_; }
    // The corner the agent is heading for; its position without a path.
    Vec3 SteeringTarget() const;
    // Within stopping distance of the path's end (or without a path).
    bool HasArrived() const { return !HasPath() || remaining_ <= stoppingDistance + kArriveSlack; }

    // Advances dt seconds from position and returns the new position, kept on
    // the walk mesh. The agent never walks past its stopping distance.
    Vec3 Update(float dt, Vec3 position);

private:
    static constexpr float kArriveSlack = 1e-3f;  // units
    static constexpr float kCornerReach = 0.01f;  // units; a corner this close counts as passed

    void Measure(Vec3 position);
    Vec3 Slide(Vec3 from, Vec3 to) const;

    const NavMesh* mesh_ = nullptr;
    NavPath path_;
    std::size_t next_ = 0;  // index of the corner being walked to
    bool stopped_ = false;
    bool hasExternalVelocity_ = false;
    Vec3 externalVelocity_;
    Vec3 velocity_;
    Vec3 desiredVelocity_;
    Vec3 lastPosition_;
    float remaining_ = 0;
    float currentSpeed_ = 0;  // own pace when nothing sets the velocity, units per second
};

}  // namespace nw
