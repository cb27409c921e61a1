/*
 * Converts key codes to names and back through one table whose index is the code's numeric value.
 */
#include "platform/core/KeyCode.h"

#include <array>

namespace nw {
namespace {

constexpr std::array<std::string_view, static_cast<int>(KeyCode::Count)> kNames = {
#define NW_KEY_NAME(name) #name,
    NW_KEY_CODES(NW_KEY_NAME)
#undef NW_KEY_NAME
};

}  // namespace

std::string_view KeyCodeName(KeyCode key) {
    const int i = static_cast<int>(key);
    // Count and numbers outside the enumeration give "None" here, which keeps the index below
    // within the table.
    if (i < 0 || i >= static_cast<int>(KeyCode::Count)) return "None";
    return kNames[static_cast<std::size_t>(i)];
}

std::optional<KeyCode> KeyCodeFromName(std::string_view name) {
    for (std::size_t i = 0; i < kNames.size(); ++i)
        if (kNames[i] == name) return static_cast<KeyCode>(i);
    return std::nullopt;
}

}  // namespace nw
