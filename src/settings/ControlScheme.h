#pragma once
// The six control schemes and how the settings flags choose one.
#include <string>

namespace nw {

enum class ControlScheme { OculusVR, Touchscreen, VR, VRTouch, VRGamepad, Developer };

// What the game manager applies for a scheme when a scene starts.
struct SchemeSetup {
    ControlScheme scheme = ControlScheme::Developer;
    std::string device;        // VR device to load: "oculus", "cardboard" or "" for none
    bool display = false;      // VR display on
    bool hasPlayerSetup = true;  // false: the device only (useVR off with useController on)
};

// OculusVR wins over everything; useController wins over useVRTouch.
SchemeSetup ChooseScheme(bool oculusVR, bool useVR, bool useController, bool useVRTouch);

const char* ControlSchemeName(ControlScheme scheme);

}  // namespace nw
