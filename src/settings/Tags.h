#pragma once
// The tags the game's code looks for. Scene files write the same texts.
#include <string_view>

namespace nw::tags {

inline constexpr std::string_view Playr = "Playr";  // the player object
inline constexpr std::string_view Objects = "Objects";  // the container of interactive objects
inline constexpr std::string_view Settings = "Settings";  // the persistent settings object
inline constexpr std::string_view Management = "Management";  // the game manager and stage director
inline constexpr std::string_view ItemTray = "ItemTray";  // its direct children are the held items
inline constexpr std::string_view Pickupables = "Pickupables";
inline constexpr std::string_view Interactable = "Interactable";
inline constexpr std::string_view Enemy = "Enemy";
inline constexpr std::string_view EventRaycast = "EventRaycast";  // gaze targets of event triggers
inline constexpr std::string_view InteractionHint = "InteractionHint";
inline constexpr std::string_view AvCollider = "AvCollider";
inline constexpr std::string_view PlayerPlatform = "PlayerPlatform";  // volumes on lifts the player rides
inline constexpr std::string_view MainCamera = "MainCamera";

}  // namespace nw::tags
