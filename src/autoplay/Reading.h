#pragma once
// What the bot reads of the world: the player, its view, the keys of its
// scheme, where to aim at an object. Reading only; nothing here changes a thing.
#include <optional>
#include <string>

#include "platform/core/KeyCode.h"
#include "platform/core/Math.h"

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

// Where the view is turned to look at an object: the centre of its first
// collider (its own, else a child's), else its position.
Vec3 AimPoint(SceneObject* object);

// Yaw (degrees, clockwise from +z) and pitch (degrees, positive down) of a direction.
Vec2 YawPitch(Vec3 direction);

std::string Format(Vec3 p);  // (x, y, z) with two decimals

}  // namespace autoplay
}  // namespace nw
