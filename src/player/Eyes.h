#pragma once
// A full-screen image whose opacity stands for closed (opaque) and open (clear)
// eyes, driven from scene bindings. The fade is linear; CloseEyes and OpenEyes
// also set the exact end value once the fade time has passed, because the last
// linear step stops up to one frame short of it.
#include "platform/core/Component.h"

namespace nw {

class UiImage;

class Eyes : public Component {
public:
    Ref<UiImage> myImage;   // the image on the same object, taken when the scene starts
    float time = 1.0f;      // seconds of a fade
    float maxAlpha = 1.0f;  // kept for scenes; the fades always go to 1 and 0
    float minAlpha = 0.0f;

    void Start() override;

    void CloseEyes();
    void OpenEyes();
    void FadeAlpha(float aValue, float nextTime);
    void SetAlpha(float aValue);
    Routine FadeToAlpha(float aValue, float aTime);
    Routine SetEndValue(float value, float waitTime);

    float Alpha();

private:
    UiImage* Image();
};

}  // namespace nw
