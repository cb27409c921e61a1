#pragma once
// The input facade's names for letters, digits, function keys and gamepad
// buttons: one table for every window back end (desktop and browser), so a key
// is spelt the same whichever one read it.
#include <array>
#include <string_view>

namespace nw::keynames {

inline constexpr std::array<std::string_view, 26> kLetters{"A", "B", "C", "D", "E", "F", "G", "H", "I",
                                                           "J", "K", "L", "M", "N", "O", "P", "Q", "R",
                                                           "S", "T", "U", "V", "W", "X", "Y", "Z"};
inline constexpr std::array<std::string_view, 10> kDigits{"Alpha0", "Alpha1", "Alpha2", "Alpha3", "Alpha4",
                                                          "Alpha5", "Alpha6", "Alpha7", "Alpha8", "Alpha9"};
inline constexpr std::array<std::string_view, 12> kFunctionKeys{"F1", "F2", "F3", "F4",  "F5",  "F6",
                                                                "F7", "F8", "F9", "F10", "F11", "F12"};
inline constexpr std::array<std::string_view, 20> kButtons{
    "JoystickButton0",  "JoystickButton1",  "JoystickButton2",  "JoystickButton3",  "JoystickButton4",
    "JoystickButton5",  "JoystickButton6",  "JoystickButton7",  "JoystickButton8",  "JoystickButton9",
    "JoystickButton10", "JoystickButton11", "JoystickButton12", "JoystickButton13", "JoystickButton14",
    "JoystickButton15", "JoystickButton16", "JoystickButton17", "JoystickButton18", "JoystickButton19"};

}  // namespace nw::keynames
