/*
 * Converts three enumerations between their C++ values and JSON strings. Each codec pairs an
 * enumeration with a name table and hands reading to one shared lookup, while Text indexes the
 * same table the other way. Position is the link: a name's index in its table is the enumerator's
 * numeric value.
 */
#pragma once
// Scene-file spellings of the renderer's small enumerations: written by name
// ("Additive", "Right", "Top"), never as numbers, so a scene reads as it looks.
#include <array>
#include <string>
#include <string_view>

#include "platform/core/FieldCodec.h"
#include "platform/render/RenderFrame.h"

namespace nw {

namespace detail {
// Reads a name out of names (the enumeration's values in order).
template <class E, std::size_t N>
bool ReadEnumName(const nlohmann::json& j, E& out, const std::array<std::string_view, N>& names, std::string& err) {
    // Matches the exact spelling, case included. A number or an unknown name falls through to the
    // error, leaving out untouched.
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        for (std::size_t i = 0; i < N; ++i)
            if (names[i] == s) return out = static_cast<E>(i), true;
    }
    // Builds the message from the table, for example "expected one of Left, Center, Right".
    err = "expected one of";
    for (std::size_t i = 0; i < N; ++i) err += (i ? ", " : " ") + std::string(names[i]);
    return false;
}
// Reordering or inserting an enumerator requires the same change here; otherwise scenes load as
// the wrong value without an error.
inline constexpr std::array<std::string_view, 3> kBlendModeNames{"Opaque", "Alpha", "Additive"};
inline constexpr std::array<std::string_view, 3> kHAlignNames{"Left", "Center", "Right"};
inline constexpr std::array<std::string_view, 3> kVAlignNames{"Top", "Middle", "Bottom"};
}  // namespace detail

template <>
struct FieldCodec<BlendMode> {
    static std::string_view TypeName() { return "blend mode"; }
    static bool Read(const nlohmann::json& j, BlendMode& out, LoadContext&, std::string& err) {
        return detail::ReadEnumName(j, out, detail::kBlendModeNames, err);
    }
    // Indexes without a bounds check, so v must be one of the declared enumerators.
    static std::string Text(BlendMode v) { return std::string(detail::kBlendModeNames[static_cast<std::size_t>(v)]); }
};

template <>
struct FieldCodec<HAlign> {
    static std::string_view TypeName() { return "horizontal alignment"; }
    static bool Read(const nlohmann::json& j, HAlign& out, LoadContext&, std::string& err) {
        return detail::ReadEnumName(j, out, detail::kHAlignNames, err);
    }
    static std::string Text(HAlign v) { return std::string(detail::kHAlignNames[static_cast<std::size_t>(v)]); }
};

template <>
struct FieldCodec<VAlign> {
    static std::string_view TypeName() { return "vertical alignment"; }
    static bool Read(const nlohmann::json& j, VAlign& out, LoadContext&, std::string& err) {
        return detail::ReadEnumName(j, out, detail::kVAlignNames, err);
    }
    static std::string Text(VAlign v) { return std::string(detail::kVAlignNames[static_cast<std::size_t>(v)]); }
};

}  // namespace nw
