#pragma once
// Shows one of two alternative objects by the build: the VR-controller object
// on a headset build, the normal object otherwise.
#include "platform/core/Component.h"

namespace nw {

class Settings;

class OculusModeCheck : public Component {
public:
    Ref<Settings> _Settings;
    Ref<SceneObject> _NormalObject;
    Ref<SceneObject> _OculusObject;  // the VR-controller object

    void Start() override;
};

}  // namespace nw
