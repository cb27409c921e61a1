#pragma once
// The six control schemes and how the settings flags choose one. The
// interaction engine records the scheme as its input mode; scene files write
// it as the number below or as the name.
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/FieldCodec.h"

namespace nw {

enum class ControlScheme { Developer = 0, Touchscreen = 1, VR = 2, VRTouch = 3, VRGamepad = 4, OculusVR = 5 };

// What the game manager applies for a scheme when a scene starts.
struct SchemeSetup {
    ControlScheme scheme = ControlScheme::Developer;
    std::string device;        // VR device to load: "oculus", "cardboard" or "" for none
    bool display = false;      // VR display on
    bool hasPlayerSetup = true;  // false: the device only (useVR off with useController on)
};

// OculusVR wins over everything; useController wins over useVRTouch.
SchemeSetup ChooseScheme(bool oculusVR, bool useVR, bool useController, bool useVRTouch);

const char* ControlSchemeName(ControlScheme scheme);  // "Developer", "Touchscreen", "VR", ...
std::optional<ControlScheme> ControlSchemeFromName(std::string_view name);
std::optional<ControlScheme> ControlSchemeFromNumber(long long number);  // 0 to 5

// Read from a number 0 to 5 or a name; shown as the name.
template <>
struct FieldCodec<ControlScheme> {
    static std::string_view TypeName() { return "control scheme"; }
    static bool Read(const nlohmann::json& j, ControlScheme& out, LoadContext&, std::string& err) {
        std::optional<ControlScheme> scheme;
        if (j.is_number_integer()) scheme = ControlSchemeFromNumber(j.get<long long>());
        else if (j.is_string()) scheme = ControlSchemeFromName(j.get<std::string>());
        if (!scheme)
            return err = "expected a control scheme: 0 Developer, 1 Touchscreen, 2 VR, 3 VRTouch, 4 VRGamepad or 5 OculusVR",
                   false;
        out = *scheme;
        return true;
    }
    static std::string Text(ControlScheme s) { return ControlSchemeName(s); }
};

}  // namespace nw
