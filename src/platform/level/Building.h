#pragma once
// Level geometry written as a plan: rooms (a floor, a ceiling and four walls
// around a rectangle), doorways and windows in the walls, blocks, ramps and
// stairs, and the props and lamps that stand in a room. A scene object with a
// "building" section gets it expanded into child objects when the scene loads:
// boxes with a MeshRenderer and a static BoxCollider, so collision and the walk
// mesh (built from static colliders) come with no further work.
// The form is described in docs/scene-format.md ("Level geometry").
#include <nlohmann/json.hpp>
#include <string>

namespace nw::level {

// Height of a doorway's opening unless a door says otherwise (units); the
// lintel above it fills the wall up to the ceiling.
inline constexpr float kDoorHeight = 2.2f;

// The child objects (scene format) of a "building" section, or null with
// error set to "where: reason" (where is a path inside the section, such as
// "rooms/RoomA/doors/0").
nlohmann::json ExpandBuilding(const nlohmann::json& building, std::string& error);

}  // namespace nw::level
