#pragma once
// Shows a prompt exactly while no handheld VR controller is connected.
#include "platform/core/Component.h"

namespace nw {

class OculusGamepadCheck : public Component {
public:
    bool _ShowText = false;
    Ref<SceneObject> _Text;  // the prompt

    void Start() override;
    void Update() override;
    void Activate();
    void Deactivate();
};

}  // namespace nw
