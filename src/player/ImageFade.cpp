/*
 * Moves one image's alpha towards a target while writing back the colour it had when the fade
 * began. Start and the fade methods launch FadeToAlpha as a routine; SetAlpha writes directly. All
 * of them reach the image through Image(), which finds it on first use and returns null, with the
 * component disabled, when there is none.
 */
#include "player/ImageFade.h"

#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Tween.h"
#include "platform/core/World.h"
#include "platform/ui/UiImage.h"

namespace nw {

UiImage* ImageFade::Image() {
    // The player may set an overlay before the scene has started it.
    if (!myImage) {
        myImage = Object()->GetComponent<UiImage>();
        if (!myImage) {
            Log("ImageFade on " + ObjectPath(Object()) + ": no UiImage on the object");
            SetEnabled(false);
        }
    }
    return myImage.Get();
}

void ImageFade::Start() {
    if (!Image()) return;
    if (fadeOutOnStart) StartRoutine(FadeToAlpha(0.0f, time));
    if (fadeInOnStart) StartRoutine(FadeToAlpha(1.0f, time));
}

void ImageFade::FadeIn() { StartRoutine(FadeToAlpha(1.0f, time)); }
void ImageFade::FadeOut() { StartRoutine(FadeToAlpha(0.0f, time)); }

// Does not stop a running fade, whose next step would overwrite this value; Player::Die stops the
// routines first for that reason.
void ImageFade::SetAlpha(float aValue) {
    if (UiImage* image = Image()) image->SetAlpha(aValue);
}

float ImageFade::Alpha() {
    UiImage* image = Image();
    return image ? image->color.a : 0.0f;
}

Routine ImageFade::FadeToAlpha(float aValue, float aTime) {
    UiImage* image = Image();
    if (!image) return {};
    // The negated test also catches NaN, which would pass a plain "at or below 0" check.
    if (!(aTime > 0.0f) || !std::isfinite(aTime)) {
        Log("ImageFade on " + ObjectPath(Object()) + ": fade time must be above 0 seconds; set at once");
        image->SetAlpha(aValue);
        return {};
    }
    const Color remembered = image->color;
    // Each step closes the share t of what is left: fast at first, then settling.
    return tween::Stepped(aTime, [this, remembered, aValue, alpha = remembered.a](float t) mutable {
        // alpha lives in the lambda and carries over between steps. Going from 1 to 0, a step at t
        // = 0.25 gives 0.75 and one at t = 0.5 then gives 0.375, where a linear fade would be at
        // 0.5.
        alpha += (aValue - alpha) * t;
        UiImage* now = myImage.Get();
        if (!now) return false;
        now->color = Color(remembered.r, remembered.g, remembered.b, alpha);
        return true;
    });
}

NW_COMPONENT(ImageFade) {
    NW_FIELDS(type, myImage);
    NW_FIELDS(type, time);  // seconds
    NW_FIELDS(type, fadeInOnStart);
    NW_FIELDS(type, fadeOutOnStart);
    NW_FIELDS(type, maxAlpha);
    NW_FIELDS(type, minAlpha);
    NW_OPS(type, FadeIn);
    NW_OPS(type, FadeOut);
    NW_OPS(type, SetAlpha);
}

}  // namespace nw
