/*
 * Maps the browser's key codes and standard gamepad button numbers to the game's names through
 * constant tables, keeping no state. Both lookups return views of static text, or an empty view
 * when there is no name.
 */
#include "platform/window/web/WebKeys.h"
#include "platform/window/KeyNames.h"

#include <array>
#include <string>

namespace nw::web {

namespace {

using keynames::kButtons;
using keynames::kDigits;
using keynames::kFunctionKeys;
using keynames::kLetters;

struct CodeName {
    std::string_view code;
    std::string_view name;
};

// Holds the codes that follow no pattern; KeyNameForCode searches it last.
constexpr std::array<CodeName, 17> kNamedKeys{{
    {"Space", "Space"},          {"Enter", "Return"},           {"NumpadEnter", "Return"},
    {"Escape", "Escape"},        {"Tab", "Tab"},                {"Backspace", "Backspace"},
    {"ShiftLeft", "LeftShift"},  {"ShiftRight", "RightShift"},  {"ControlLeft", "LeftControl"},
    {"ControlRight", "RightControl"}, {"AltLeft", "LeftAlt"},   {"AltRight", "RightAlt"},
    {"ArrowUp", "UpArrow"},      {"ArrowDown", "DownArrow"},    {"ArrowLeft", "LeftArrow"},
    {"ArrowRight", "RightArrow"}, {"BrowserBack", "Escape"},  // a phone's back key
}};

}  // namespace

std::string_view KeyNameForCode(std::string_view code) {
    // The exact length and the range check keep the index within kLetters: "KeyW" gives 22, which
    // is "W".
    if (code.size() == 4 && code.substr(0, 3) == "Key" && code[3] >= 'A' && code[3] <= 'Z')
        return kLetters[static_cast<std::size_t>(code[3] - 'A')];
    if (code.size() == 6 && code.substr(0, 5) == "Digit" && code[5] >= '0' && code[5] <= '9')
        return kDigits[static_cast<std::size_t>(code[5] - '0')];
    // std::stoi throws on text that is not a number, so only one or two digits are let through.
    // "F13" passes this test but not the range check, then finds no table entry and ends up empty.
    if ((code.size() == 2 || code.size() == 3) && code[0] == 'F' &&
        code.substr(1).find_first_not_of("0123456789") == std::string_view::npos) {
        const int n = std::stoi(std::string(code.substr(1)));
        if (n >= 1 && n <= 12) return kFunctionKeys[static_cast<std::size_t>(n - 1)];
    }
    for (const auto& k : kNamedKeys) {
        if (k.code == code) return k.name;
    }
    return {};
}

std::string_view GamepadButtonName(int standardButton) {
    // The standard mapping: 0 A, 1 B, 2 X, 3 Y, 4/5 shoulders, 6/7 triggers (axes on the desktop),
    // 8 back, 9 start, 10/11 sticks, 12-15 d-pad up, down, left, right, 16 guide.
    static constexpr std::array<int, 17> kDesktopIndex{0, 1, 2, 3, 4, 5, -1, -1, 6, 7, 8, 9, 11, 12, 13, 14, 10};
    if (standardButton < 0 || standardButton >= static_cast<int>(kDesktopIndex.size())) return {};
    // Button 8 (back) gives 6, so "JoystickButton6"; the triggers give -1 and have no name.
    const int index = kDesktopIndex[static_cast<std::size_t>(standardButton)];
    return index < 0 ? std::string_view{} : kButtons[static_cast<std::size_t>(index)];
}

}  // namespace nw::web
