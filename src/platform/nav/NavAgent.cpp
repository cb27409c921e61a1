/*
 * Walks one agent along the corners of a path, a step at a time. A new path is stored with the
 * index of the corner to walk to, and measuring from a position then skips corners already
 * reached, sums the distance left and derives the wanted velocity. Update measures first, picks a
 * pace, spends pace times dt along the corners through Slide, and measures again, so the getters
 * describe the position it returns. The caller must store that position and pass it to the next
 * Update.
 */
#include "platform/nav/NavAgent.h"

#include <algorithm>
#include <cmath>

namespace nw {

namespace {

float Horizontal(Vec3 a, Vec3 b) {
    const float dx = b.x - a.x, dz = b.z - a.z;
    return std::sqrt(dx * dx + dz * dz);
}

bool Finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

NavPathStatus NavAgent::SetDestination(Vec3 position, Vec3 target) {
    if (!mesh_) {
        NavPath straight;
        straight.status = NavPathStatus::Complete;
        straight.corners = {position, target};
        SetPath(std::move(straight));
        return NavPathStatus::Complete;
    }
    NavPath path = mesh_->FindPath(position, target);
    const NavPathStatus status = path.status;
    // An invalid search result leaves the current path in place, so a failed request does not halt
    // the walker.
    if (status != NavPathStatus::Invalid) SetPath(std::move(path));
    return status;
}

void NavAgent::SetPath(NavPath path) {
    if (path.status == NavPathStatus::Invalid || path.corners.empty()) {
        ResetPath();
        return;
    }
    path_ = std::move(path);
    // Corner 0 is where the path begins, so walking starts towards corner 1; a path of one corner
    // has just index 0 to aim at.
    next_ = path_.corners.size() > 1 ? 1 : 0;
    Measure(path_.corners.front());
}

void NavAgent::ResetPath() {
    path_ = NavPath{};
    next_ = 0;
    remaining_ = 0;
    desiredVelocity_ = Vec3::Zero();
}

void NavAgent::SetVelocity(Vec3 velocity) {
    if (!Finite(velocity)) return;
    externalVelocity_ = velocity;
    hasExternalVelocity_ = true;
}

Vec3 NavAgent::SteeringTarget() const {
    if (!HasPath()) return lastPosition_;
    return path_.corners[next_];
}

// Skips corners already reached, then measures what is left and what the
// agent would like to do about it.
void NavAgent::Measure(Vec3 position) {
    lastPosition_ = position;
    if (!HasPath()) {
        remaining_ = 0;
        desiredVelocity_ = Vec3::Zero();
        return;
    }
    const auto& c = path_.corners;
    while (next_ + 1 < c.size() && Horizontal(position, c[next_]) <= kCornerReach) ++next_;
    remaining_ = Horizontal(position, c[next_]);
    for (std::size_t i = next_ + 1; i < c.size(); ++i) remaining_ += Horizontal(c[i - 1], c[i]);

    if (stopped_ || HasArrived()) {
        desiredVelocity_ = Vec3::Zero();
        return;
    }
    float pace = speed;
    // With acceleration 8 and 0.25 units left, the pace is at most sqrt(2 * 8 * 0.25) = 2; with 1
    // unit left it would be 4, so a speed of 3.5 wins.
    if (autoBraking) {
        // The pace from which braking at `acceleration` ends exactly at the stop.
        pace = std::min(pace, std::sqrt(2.0f * acceleration * std::max(0.0f, remaining_ - stoppingDistance)));
    }
    Vec3 dir = c[next_] - position;
    dir.y = 0;
    desiredVelocity_ = dir.Normalized() * pace;
}

Vec3 NavAgent::Slide(Vec3 from, Vec3 to) const { return mesh_ ? mesh_->MoveAlongSurface(from, to) : to; }

Vec3 NavAgent::Update(float dt, Vec3 position) {
    const bool external = hasExternalVelocity_;
    // Cleared before the checks below, so a step refused for a bad dt still uses up the outside
    // velocity.
    hasExternalVelocity_ = false;
    if (!(dt > 0) || !std::isfinite(dt) || !Finite(position)) return position;

    Measure(position);
    Vec3 result = position;
    if (!HasPath()) {
        // Nothing to steer by: a velocity from outside moves the agent as it is.
        if (external && !stopped_) result = Slide(position, position + externalVelocity_ * dt);
        currentSpeed_ = 0;
    } else if (stopped_ || HasArrived()) {
        currentSpeed_ = 0;
    } else {
        const float wanted = desiredVelocity_.Magnitude();
        float pace;
        if (external) {
            pace = std::sqrt(externalVelocity_.x * externalVelocity_.x + externalVelocity_.z * externalVelocity_.z);
            if (autoBraking) pace = std::min(pace, wanted);
        } else {
            pace = mathf::MoveTowards(currentSpeed_, wanted, acceleration * dt);
        }
        currentSpeed_ = pace;
        // Walk the corners, never past the stopping point.
        float left = std::min(pace * dt, remaining_ - stoppingDistance);
        const auto& c = path_.corners;
        while (left > 0) {
            const Vec3 corner = c[next_];
            const float d = Horizontal(result, corner);
            // A budget of 2 units with the corner 1.5 away reaches it and spends the other 0.5
            // towards the next corner.
            if (d <= left) {
                result = Slide(result, corner);
                left -= d;
                if (next_ + 1 >= c.size()) break;
                ++next_;
            } else {
                const float f = left / d;
                result = Slide(result, result + (corner - result) * f);
                left = 0;
            }
        }
    }
    // Taken from the real displacement, so an agent held by a wall reports less than its pace.
    velocity_ = (result - position) / dt;
    Measure(result);
    return result;
}

}  // namespace nw
