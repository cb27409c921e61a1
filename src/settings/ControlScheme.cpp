#include "settings/ControlScheme.h"

namespace nw {

SchemeSetup ChooseScheme(bool oculusVR, bool useVR, bool useController, bool useVRTouch) {
    if (oculusVR) return {ControlScheme::OculusVR, "oculus", true, true};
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
        case ControlScheme::OculusVR: return "OculusVR";
        case ControlScheme::Touchscreen: return "Touchscreen";
        case ControlScheme::VR: return "VR";
        case ControlScheme::VRTouch: return "VRTouch";
        case ControlScheme::VRGamepad: return "VRGamepad";
        case ControlScheme::Developer: return "Developer";
    }
    return "Developer";
}

}  // namespace nw
