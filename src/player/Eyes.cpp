/*
 * Changes the alpha of one UiImage, either at once or through routines. Closing and opening each
 * start two routines side by side: a linear fade, and a delayed step that writes the exact end
 * value. Image() finds the image on first use, and its callers cope with null.
 */
#include "player/Eyes.h"

#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Tween.h"
#include "platform/core/World.h"
#include "platform/ui/UiImage.h"

namespace nw {

// Searches again while the reference is empty, so calls made before Start also work. With no image
// it logs, disables the component and returns null.
UiImage* Eyes::Image() {
    if (!myImage) {
        myImage = Object()->GetComponent<UiImage>();
        if (!myImage) {
            Log("Eyes on " + ObjectPath(Object()) + ": no UiImage on the object");
            SetEnabled(false);
        }
    }
    return myImage.Get();
}

void Eyes::Start() { Image(); }

void Eyes::CloseEyes() {
    StartRoutine(FadeToAlpha(1.0f, time));
    StartRoutine(SetEndValue(1.0f, time));
}

void Eyes::OpenEyes() {
    StartRoutine(FadeToAlpha(0.0f, time));
    StartRoutine(SetEndValue(0.0f, time));
}

void Eyes::FadeAlpha(float aValue, float nextTime) { StartRoutine(FadeToAlpha(aValue, nextTime)); }

void Eyes::SetAlpha(float aValue) {
    if (UiImage* image = Image()) image->SetAlpha(aValue);
}

float Eyes::Alpha() {
    UiImage* image = Image();
    return image ? image->color.a : 0.0f;
}

Routine Eyes::FadeToAlpha(float aValue, float aTime) {
    UiImage* image = Image();
    if (!image) return {};
    // Written as a negated test so that NaN is caught too; an infinite time is refused as well.
    if (!(aTime > 0.0f) || !std::isfinite(aTime)) {
        Log("Eyes on " + ObjectPath(Object()) + ": fade time must be above 0 seconds; set at once");
        image->SetAlpha(aValue);
        return {};
    }
    // Read when FadeToAlpha is called. From alpha 0.2 to 1, the step at t = 0.5 sets 0.6.
    const Color from = image->color;
    const Color to(from.r, from.g, from.b, aValue);
    return tween::Stepped(aTime, [this, from, to](float t) {
        UiImage* now = myImage.Get();
        // The image can disappear while the fade is running, so each step looks it up again.
        if (!now) return false;
        now->color = from + (to - from) * t;
        return true;
    });
}

Routine Eyes::SetEndValue(float value, float waitTime) {
    co_await Wait(waitTime);
    SetAlpha(value);
    co_await NextFrame();
}

NW_COMPONENT(Eyes) {
    NW_FIELDS(type, myImage);
    NW_FIELDS(type, time);  // seconds
    NW_FIELDS(type, maxAlpha);
    NW_FIELDS(type, minAlpha);
    NW_OPS(type, CloseEyes);
    NW_OPS(type, OpenEyes);
    NW_OPS(type, SetAlpha);
}

}  // namespace nw
