/*
 * Maps the settings flags to a control scheme with its VR device, and converts schemes to and from
 * names and numbers. Both lookups go through one table, and the name lookup compares against
 * ControlSchemeName, so the two directions agree.
 */
#include "settings/ControlScheme.h"

#include <array>

namespace nw {
namespace {
// The position in this table is the scheme's number, so the order must follow the enum values:
// index 3 is VRTouch.
constexpr std::array kSchemes{ControlScheme::Developer, ControlScheme::Touchscreen, ControlScheme::VR,
                              ControlScheme::VRTouch,   ControlScheme::VRGamepad,   ControlScheme::OculusVR};
}

SchemeSetup ChooseScheme(bool oculusVR, bool useVR, bool useController, bool useVRTouch) {
    if (oculusVR) return {ControlScheme::OculusVR, "oculus", true, true};
    // With VR off, useVRTouch has no effect.
    if (!useVR) {
        // No menu produces useController without useVR: the device is switched off and nothing else runs.
        if (useController) return {ControlScheme::Touchscreen, "", false, false};
        return {ControlScheme::Touchscreen, "", false, true};
    }
    if (useController) return {ControlScheme::VRGamepad, "cardboard", true, true};
    if (useVRTouch) return {ControlScheme::VRTouch, "cardboard", true, true};
    return {ControlScheme::VR, "cardboard", true, true};
}

const char* ControlSchemeName(ControlScheme scheme) {
    switch (scheme) {
        case ControlScheme::Developer: return "Developer";
        case ControlScheme::Touchscreen: return "Touchscreen";
        case ControlScheme::VR: return "VR";
        case ControlScheme::VRTouch: return "VRTouch";
        case ControlScheme::VRGamepad: return "VRGamepad";
        case ControlScheme::OculusVR: return "OculusVR";
    }
    return "Developer";
}

std::optional<ControlScheme> ControlSchemeFromName(std::string_view name) {
    // The match is exact, so "vr" finds nothing.
    for (ControlScheme s : kSchemes)
        if (name == ControlSchemeName(s)) return s;
    return std::nullopt;
}

std::optional<ControlScheme> ControlSchemeFromNumber(long long number) {
    // Checked while still signed, since a negative number cast to size_t would become a huge
    // index.
    if (number < 0 || number >= static_cast<long long>(kSchemes.size())) return std::nullopt;
    return kSchemes[static_cast<std::size_t>(number)];
}

}  // namespace nw
