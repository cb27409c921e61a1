#pragma once
// Fades the alpha of one full-screen interface image (the damage overlays, any
// screen image that should fade when the scene starts), leaving its colour as it
// is. The fade is an ease-out: each frame closes a growing share of what is left.
#include "platform/core/Component.h"

namespace nw {

class UiImage;

class ImageFade : public Component {
public:
    Ref<UiImage> myImage;         // the image on the same object, taken when the scene starts
    float time = 1.0f;            // seconds of a fade
    bool fadeInOnStart = false;
    bool fadeOutOnStart = false;
    float maxAlpha = 1.0f;        // kept for scenes; the fades always go to 1 and 0
    float minAlpha = 0.0f;

    void Start() override;

    void FadeIn();
    void FadeOut();
    void SetAlpha(float aValue);
    Routine FadeToAlpha(float aValue, float aTime);

    // The image's current alpha; 0 without an image.
    float Alpha();

private:
    UiImage* Image();
};

}  // namespace nw
