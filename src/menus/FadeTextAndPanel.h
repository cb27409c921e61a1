#pragma once
// Fades a UI text together with the panel image behind it (the first image on
// the parent or below it); driven only by call lists. The panel always takes
// the text's colour. ShowtTxt and HideTxt reach the exact end alpha through
// WaitAndSet, which fires when the fade's time is up.
#include "platform/core/Component.h"

namespace nw {

class UiText;
class UiImage;

class FadeTextAndPanel : public Component {
public:
    Ref<UiText> myTxt;
    Ref<UiImage> myImg;

    void Start() override;

    void ShowtTxt(float time);
    void HideTxt(float time);
    void SetAlpha(float aValue);
    Routine FadeToAlpha(float aValue, float aTime);
    Routine WaitAndSet(float alpha, float time);
};

}  // namespace nw
