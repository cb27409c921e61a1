/*
 * Ties a scene object to the path follower agent_. Each Step copies the public fields into agent_,
 * passes it the current position, and stores the position it returns, writing that to the
 * transform only while updatePosition is on. Path requests first finish a postponed mesh build,
 * since the straight-line fallback is meant for scenes without a mesh.
 */
#include "platform/nav/NavMeshAgent.h"

#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/nav/NavMeshSystem.h"

namespace nw {

// Until the first Step or Warp after enabling there is no own position, so the transform is used.
Vec3 NavMeshAgent::Position() const { return updatePosition || !hasOwnPosition_ ? GetTransform().Position() : ownPosition_; }

namespace {
// A scene's walk mesh is built after its load frame: the first path asked for builds it.
void BuildIfPutOff(World& world) {
    // The result can be dropped: building hands the mesh to every registered agent, so agent_
    // already has it when the caller goes on.
    if (auto* s = world.GetSystem<NavMeshSystem>(); s && s->Pending()) s->Mesh();
}
}  // namespace

bool NavMeshAgent::SetDestination(Vec3 target) {
    BuildIfPutOff(GetWorld());
    agent_.speed = speed;
    // A partial path counts as success; the agent then walks to the nearest reachable point.
    return agent_.SetDestination(Position(), target) != NavPathStatus::Invalid;
}

NavPath NavMeshAgent::CalculatePath(Vec3 target) const {
    BuildIfPutOff(GetWorld());
    if (const NavMesh* mesh = agent_.Mesh()) return mesh->FindPath(Position(), target);
    NavPath straight;  // no walk mesh: the straight line, as the agent would walk it
    straight.status = NavPathStatus::Complete;
    straight.corners = {Position(), target};
    return straight;
}

bool NavMeshAgent::SetPath(const NavPath& path) {
    agent_.SetPath(path);
    return agent_.HasPath();
}

void NavMeshAgent::Warp(Vec3 position) {
    ownPosition_ = position;
    hasOwnPosition_ = true;
    if (updatePosition) GetTransform().SetPosition(position);
    agent_.ResetPath();
}

void NavMeshAgent::Step(float dt) {
    agent_.speed = speed;
    agent_.acceleration = acceleration;
    agent_.stoppingDistance = stoppingDistance;
    agent_.autoBraking = autoBraking;
    // isStopped is the wanted state; agent_ is told only when it differs.
    if (isStopped != agent_.IsStopped()) isStopped ? agent_.Stop() : agent_.Resume();

    const Vec3 from = Position();
    const Vec3 to = agent_.Update(dt, from);
    // Kept in both modes, so switching updatePosition off mid-walk carries on from here.
    ownPosition_ = to;
    hasOwnPosition_ = true;
    if (!updatePosition) return;
    Transform& t = GetTransform();
    if (to != from) t.SetPosition(to);
    const Vec3 v = agent_.Velocity();
    // Squared ground speed: below 0.01 units per second the heading is too weak to turn by.
    if (updateRotation && v.x * v.x + v.z * v.z > 1e-4f) {
        const Quat facing = Quat::LookRotation({v.x, 0, v.z});
        // At 120 degrees per second and dt 0.02 this turns at most 2.4 degrees.
        t.SetRotation(Quat::RotateTowards(t.Rotation(), facing, angularSpeed * dt));
    }
}

void NavMeshAgent::OnEnable() {
    if (auto* s = GetWorld().GetSystem<NavMeshSystem>()) {
        s->agents.Add(this);
        agent_.SetMesh(s->CurrentMesh());
    }
    // A re-enabled agent starts from wherever its object now stands.
    hasOwnPosition_ = false;
}

void NavMeshAgent::OnDisable() {
    if (auto* s = GetWorld().GetSystem<NavMeshSystem>()) s->agents.Remove(this);
}

NW_COMPONENT(NavMeshAgent) {
    NW_FIELDS(type, speed);
    NW_FIELDS(type, angularSpeed);
    NW_FIELDS(type, acceleration);
    NW_FIELDS(type, stoppingDistance);
    NW_FIELDS(type, autoBraking);
    NW_FIELDS(type, isStopped);
    NW_FIELDS(type, updatePosition);
    NW_FIELDS(type, updateRotation);
    NW_OPS(type, Stop);
    NW_OPS(type, Resume);
    NW_OPS(type, ResetPath);
}

}  // namespace nw
