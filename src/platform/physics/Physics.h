#pragma once
// Scene queries for game code: rays, line tests and sphere overlaps against
// the colliders of a world. Masks are layer bits, built from layer names with
// world.Layers().GetMask({"Default", "Door"}); the default mask leaves out
// layer 2 ("Ignore Raycast"), and trigger volumes are ignored unless asked for.
// Distances in world units.
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/core/Layers.h"
#include "platform/core/Math.h"
#include "platform/physics/PhysicsWorld.h"

namespace nw {

class World;
class SceneObject;
class Collider;
class Rigidbody;
class Transform;

namespace Physics {

inline constexpr float kInfinity = 1e5f;  // units; the longest ray the backend casts

struct RaycastHit {
    SceneObject* object = nullptr;
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;  // the collider's rigid body, if any
    float distance = 0;
    Vec3 point;
    Vec3 normal;  // unit, facing back toward the ray
};

struct Ray {
    Vec3 origin;
    Vec3 direction;  // unit
};

// The first hit along direction (any length but zero) within maxDistance.
std::optional<RaycastHit> Raycast(World& world, Vec3 origin, Vec3 direction, float maxDistance = kInfinity,
                                  std::uint32_t mask = kDefaultRaycastLayers,
                                  QueryTriggers triggers = QueryTriggers::Ignore);
std::optional<RaycastHit> Raycast(World& world, const Ray& ray, float maxDistance = kInfinity,
                                  std::uint32_t mask = kDefaultRaycastLayers,
                                  QueryTriggers triggers = QueryTriggers::Ignore);
// Every hit, nearest first, one per collider.
std::vector<RaycastHit> RaycastAll(World& world, Vec3 origin, Vec3 direction, float maxDistance = kInfinity,
                                   std::uint32_t mask = kDefaultRaycastLayers,
                                   QueryTriggers triggers = QueryTriggers::Ignore);
// The first hit on the segment from a to b.
std::optional<RaycastHit> Linecast(World& world, Vec3 a, Vec3 b, std::uint32_t mask = kDefaultRaycastLayers,
                                   QueryTriggers triggers = QueryTriggers::Ignore);
// Colliders overlapping the sphere, each once, in no set order. Every layer by default.
std::vector<Collider*> OverlapSphere(World& world, Vec3 center, float radius, std::uint32_t mask = ~0u,
                                     QueryTriggers triggers = QueryTriggers::Ignore);
bool CheckSphere(World& world, Vec3 center, float radius, std::uint32_t mask = ~0u,
                 QueryTriggers triggers = QueryTriggers::Ignore);

// Whether the segment from a to b passes through the box around the collider's
// body: a cheap look before a ray, which can hit the collider only then. False
// for a collider without a body.
bool SegmentMeetsBounds(World& world, const Collider& collider, Vec3 a, Vec3 b);

// The ray from a camera through a viewport point ((0, 0) bottom left, (1, 1)
// top right); the camera looks along its +z with this vertical field of view
// (degrees) and width / height aspect.
Ray ViewportRay(const Transform& camera, float verticalFovDeg, float aspect, Vec2 viewport);

}  // namespace Physics
}  // namespace nw
