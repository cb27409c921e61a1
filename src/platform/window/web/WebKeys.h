#pragma once
// Internal to platform/window: browser key codes (KeyboardEvent.code, by key
// position) and standard-mapping gamepad buttons in the game's names, the same
// names the desktop window gives.
#include <string_view>

namespace nw::web {

// Empty for keys the game has no name for.
std::string_view KeyNameForCode(std::string_view code);
// A standard-mapping gamepad button (the Gamepad API's order) as "JoystickButtonN" in the
// desktop's pad numbering; empty for buttons beyond those.
std::string_view GamepadButtonName(int standardButton);

}  // namespace nw::web
