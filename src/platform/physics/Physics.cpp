/*
 * Answers gameplay questions about a world by handing them to the backend of its physics system
 * and translating what comes back. The backend speaks of bodies and user ids; Convert and
 * OverlapSphere turn those into colliders through ColliderOf, and from there into objects and
 * rigid bodies. A world without a physics system is no error: its queries come back empty or
 * false. SegmentMeetsBounds and ViewportRay do their own arithmetic, the first on a box from the
 * backend, the second on the camera transform alone.
 */
#include "platform/physics/Physics.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"

namespace nw::Physics {

namespace {

PhysicsSystem* SystemOf(World& world) { return world.GetSystem<PhysicsSystem>(); }

// The user id is the collider id stored on the body. If no collider answers to it, the three
// pointers stay null while distance, point and normal are still filled, so a hit does not promise
// an object.
RaycastHit Convert(const PhysicsSystem& s, const nw::RaycastHit& h) {
    RaycastHit out;
    out.collider = s.ColliderOf(h.userId);
    if (out.collider) {
        out.object = out.collider->Object();
        out.rigidbody = out.collider->AttachedRigidbody();
    }
    out.distance = h.distance;
    out.point = h.point;
    out.normal = h.normal;
    return out;
}

}  // namespace

std::optional<RaycastHit> Raycast(World& world, Vec3 origin, Vec3 direction, float maxDistance, std::uint32_t mask,
                                  QueryTriggers triggers) {
    PhysicsSystem* s = SystemOf(world);
    if (!s) return std::nullopt;
    auto h = s->Backend().Raycast(origin, direction, maxDistance, LayerMask{mask}, triggers);
    if (!h) return std::nullopt;
    return Convert(*s, *h);
}

std::optional<RaycastHit> Raycast(World& world, const Ray& ray, float maxDistance, std::uint32_t mask,
                                  QueryTriggers triggers) {
    return Raycast(world, ray.origin, ray.direction, maxDistance, mask, triggers);
}

std::vector<RaycastHit> RaycastAll(World& world, Vec3 origin, Vec3 direction, float maxDistance, std::uint32_t mask,
                                   QueryTriggers triggers) {
    std::vector<RaycastHit> out;
    PhysicsSystem* s = SystemOf(world);
    if (!s) return out;
    for (const nw::RaycastHit& h : s->Backend().RaycastAll(origin, direction, maxDistance, LayerMask{mask}, triggers))
        out.push_back(Convert(*s, h));
    return out;
}

std::optional<RaycastHit> Linecast(World& world, Vec3 a, Vec3 b, std::uint32_t mask, QueryTriggers triggers) {
    PhysicsSystem* s = SystemOf(world);
    if (!s) return std::nullopt;
    auto h = s->Backend().Linecast(a, b, LayerMask{mask}, triggers);
    if (!h) return std::nullopt;
    return Convert(*s, *h);
}

std::vector<Collider*> OverlapSphere(World& world, Vec3 center, float radius, std::uint32_t mask,
                                     QueryTriggers triggers) {
    std::vector<Collider*> out;
    PhysicsSystem* s = SystemOf(world);
    if (!s) return out;
    for (BodyId b : s->Backend().OverlapSphere(center, radius, LayerMask{mask}, triggers))
        if (Collider* c = s->ColliderOf(s->Backend().UserId(b))) out.push_back(c);
    return out;
}

bool CheckSphere(World& world, Vec3 center, float radius, std::uint32_t mask, QueryTriggers triggers) {
    PhysicsSystem* s = SystemOf(world);
    return s && s->Backend().CheckSphere(center, radius, LayerMask{mask}, triggers);
}

bool SegmentMeetsBounds(World& world, const Collider& collider, Vec3 a, Vec3 b) {
    PhysicsSystem* s = SystemOf(world);
    Vec3 lo, hi;
    if (!s || !s->Backend().Bounds(collider.Body(), lo, hi)) return false;
    // Slabs, a hair wide so that a segment grazing a face counts.
    constexpr float kSlack = 1e-4f;
    const float from[3] = {a.x, a.y, a.z}, d[3] = {b.x - a.x, b.y - a.y, b.z - a.z};
    const float l[3] = {lo.x - kSlack, lo.y - kSlack, lo.z - kSlack}, h[3] = {hi.x + kSlack, hi.y + kSlack, hi.z + kSlack};
    float t0 = 0, t1 = 1;
    for (int k = 0; k < 3; ++k) {
        // Parallel to this pair of faces: dividing would fail, and the start decides for the whole
        // segment. With a equal to b this becomes a plain point-in-box test.
        if (d[k] == 0) {
            if (from[k] < l[k] || from[k] > h[k]) return false;
            continue;
        }
        // Where the segment crosses the two faces, as fractions of its length: from x = 0 to x =
        // 10, a box over 4..6 gives about 0.4 and 0.6. The ranges of the three axes must share a
        // part of 0..1.
        float e0 = (l[k] - from[k]) / d[k], e1 = (h[k] - from[k]) / d[k];
        if (e0 > e1) std::swap(e0, e1);
        t0 = std::max(t0, e0);
        t1 = std::min(t1, e1);
        if (t0 > t1) return false;
    }
    return true;
}

Ray ViewportRay(const Transform& camera, float verticalFovDeg, float aspect, Vec2 viewport) {
    const float tanHalf = std::tan(verticalFovDeg * 0.5f * mathf::kDeg2Rad);
    // Viewport 0..1 becomes -1..1 on a plane one unit ahead. With 90 degrees and aspect 2, (1, 1)
    // gives (2, 1, 1) and the middle gives (0, 0, 1).
    const Vec3 local{(2 * viewport.x - 1) * tanHalf * aspect, (2 * viewport.y - 1) * tanHalf, 1};
    return {camera.Position(), (camera.Rotation() * local).Normalized()};
}

}  // namespace nw::Physics
