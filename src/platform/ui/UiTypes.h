/*
 * Ties each text anchor to its alignments and its scene name through its numeric value. The enum
 * runs row by row with three columns per row, and the two alignment functions, the name table and
 * the codec all depend on that order.
 */
#pragma once
// Small value types shared by the UI components: where a text sits in its rect.
#include <string>
#include <string_view>

#include "platform/core/FieldCodec.h"
#include "platform/render/RenderFrame.h"

namespace nw {

// A text's place in its rect, written in scenes by name ("UpperLeft" ... "LowerRight").
enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

// The remainder is the column: LowerCenter is 7, and 7 % 3 = 1 gives Center.
inline HAlign HorizontalOf(TextAnchor a) {
    switch (static_cast<int>(a) % 3) {
        case 0: return HAlign::Left;
        case 1: return HAlign::Center;
        default: return HAlign::Right;
    }
}
// The quotient is the row, counted from the top: 7 / 3 = 2 gives Bottom.
inline VAlign VerticalOf(TextAnchor a) {
    switch (static_cast<int>(a) / 3) {
        case 0: return VAlign::Top;
        case 1: return VAlign::Middle;
        default: return VAlign::Bottom;
    }
}

// Indexed by the enum's value, so both must be reordered together or names would load as different
// anchors.
inline constexpr std::string_view kTextAnchorNames[] = {"UpperLeft",  "UpperCenter", "UpperRight",
                                                        "MiddleLeft", "MiddleCenter", "MiddleRight",
                                                        "LowerLeft",  "LowerCenter", "LowerRight"};

template <>
struct FieldCodec<TextAnchor> {
    static std::string_view TypeName() { return "text anchor"; }
    static bool Read(const nlohmann::json& j, TextAnchor& out, LoadContext&, std::string& err) {
        // Names must match exactly, including case. On failure out is left untouched.
        if (j.is_string()) {
            const std::string s = j.get<std::string>();
            for (int i = 0; i < 9; ++i)
                if (kTextAnchorNames[i] == s) return out = static_cast<TextAnchor>(i), true;
        }
        err = "expected a text anchor (UpperLeft, UpperCenter, ... MiddleCenter, ... LowerRight)";
        return false;
    }
    static std::string Text(TextAnchor a) { return std::string(kTextAnchorNames[static_cast<int>(a)]); }
};

}  // namespace nw
