#pragma once
// What the bot reads of the world: the player, its view, the keys of its
// scheme, where to aim at an object. Reading only; nothing here changes a thing.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/core/KeyCode.h"
#include "platform/core/Math.h"
#include "platform/physics/Physics.h"

namespace nw {

class Camera;
class Component;
class SceneObject;
class World;

namespace autoplay {

SceneObject* PlayerObject(World& world);
Camera* PlayerCamera(World& world);
// The interaction engine's component under the player, by type name (it is
// read through its fields, so the bot does not depend on its code).
Component* PlayerComponent(World& world, const char* typeName, bool inChildren);

// A field of a component as the inspector shows it; empty when it has none.
std::optional<std::string> FieldText(const Component* component, const char* field);
std::optional<float> FieldFloat(const Component* component, const char* field);

// The key the scheme acts with: the interaction engine's btnFire1, else the
// movement's; None when neither has one.
KeyCode ActionKey(World& world);

// Where the view is turned to look at an object: the centre of the first
// solid collider on it or below it that is tagged "Interactable" (what the
// interaction ray recognises), else of any solid collider there, else its position.
Vec3 AimPoint(SceneObject* object);

// A point of the object that the eye sees unhidden, nearest the view's
// direction: sampled over its solid colliders, each sample tested with a ray
// from the eye. With recognisable, only parts tagged "Interactable" count (what
// the interaction ray recognises). Empty when nothing of it is in sight.
// An object with nothing solid to hit (a bone, a marker) is sampled round its
// position instead; a sample counts when the ray reaches it unhidden.
std::optional<Vec3> VisiblePoint(World& world, Vec3 eye, Vec3 viewForward, SceneObject* object, bool recognisable);

// Units a ray may stop short of the point it aims at and still count as clear.
constexpr float kClearSlack = 0.05f;

// Whether a ray aimed at a point of the object that is `length` away reaches it
// unhidden: it hits nothing short of it, or it hits the figure the object is a
// part of (a head bone is seen on its own body).
bool ClearLineTo(const std::optional<Physics::RaycastHit>& hit, float length, const SceneObject* object);

// Whether a ray's hit belongs to the object: the object, a part of it, or its
// parent (which may carry the object's Interactable).
bool SameFamily(const SceneObject* hit, const SceneObject* object);

// Every layer a ray of the player's view hits: all but the player's own.
std::uint32_t ViewRayMask(World& world);

// Yaw (degrees, clockwise from +z) and pitch (degrees, positive down) of a direction.
Vec2 YawPitch(Vec3 direction);

std::string Format(Vec3 p);  // (x, y, z) with two decimals

}  // namespace autoplay
}  // namespace nw
