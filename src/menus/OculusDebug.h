#pragma once
// A small panel for checking the headset controller: the touchpad's position
// as text, and three images lit for the touchpad (white pressed, grey
// touched), the Back button and the trigger. It only reads the controller.
#include "platform/core/Component.h"

namespace nw {

class UiImage;
class UiText;

class OculusDebug : public Component {
public:
    Ref<UiText> _TouchpadAxis;
    Ref<UiImage> _BtnTouchpad;
    Ref<UiImage> _BtnBack;
    Ref<UiImage> _BtnTrigger;

    void Update() override;
};

}  // namespace nw
