#pragma once
// Reads a value out of a running world by a text address, for --print, tests
// and people:   OBJECT/MEMBER
//   OBJECT: tag:TAG | name:NAME | a path Root/Child (or a bare name); inactive
//           objects too, an active one winning over an inactive namesake
//   MEMBER: transform.position | transform.localPosition | transform.rotation |
//           transform.localRotation (Euler degrees) | transform.scale | active |
//           activeSelf | ComponentType.enabled | ComponentType.field |
//           ComponentType.property (read-only, declared with type.Property)
#include <string>

namespace nw {

class World;

// The value as text, or "" with error set.
std::string Inspect(World& world, const std::string& address, std::string& error);

}  // namespace nw
