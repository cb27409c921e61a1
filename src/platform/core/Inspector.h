#pragma once
// Reads a value out of a running world by a text address, for --print, tests
// and people:   OBJECT/MEMBER
//   OBJECT: tag:TAG | name:NAME | @ROLE (a rig's part, docs/scene-format.md) or
//           @ROLE/Child | a path Root/Child (or a bare name); inactive
//           objects too, an active one winning over an inactive namesake
//   MEMBER: transform.position | transform.localPosition | transform.rotation |
//           transform.localRotation (Euler degrees) | transform.scale | active |
//           activeSelf | ComponentType.enabled | ComponentType.field |
//           ComponentType.property (read-only, declared with type.Property)
#include <string>

namespace nw {

class World;
class SceneObject;

// The value as text, or "" with error set.
std::string Inspect(World& world, const std::string& address, std::string& error);
// "@role" or "@role/Child/Path": the first object in scene order that plays the role, or below it; null if none.
SceneObject* FindByRole(World& world, const std::string& reference);

}  // namespace nw
