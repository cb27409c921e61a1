/*
 * Each show or hide starts two routines side by side: FadeToAlpha steps the colour frame by frame,
 * and WaitAndSet writes the final alpha once the time has passed. Both go through the text and
 * then copy its colour to the panel, so without a text the panel does not change either. Start has
 * to find the two before a fade can do anything.
 */
#include "menus/FadeTextAndPanel.h"

#include <algorithm>

#include "platform/core/SceneObject.h"
#include "platform/core/Tween.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiText.h"

namespace nw {

namespace {

// The first image on the object or, depth-first, below it (inactive ones too).
UiImage* FirstImage(SceneObject* object) {
    if (!object) return nullptr;
    if (auto* image = object->GetComponent<UiImage>()) return image;
    for (SceneObject* child : object->Children())
        if (UiImage* image = FirstImage(child)) return image;
    return nullptr;
}

Color Blend(const Color& a, const Color& b, float t) {
    // Clamped so that a step outside 0..1 cannot push the colour past either end; alpha 0 to 1 at
    // t = 0.25 gives 0.25.
    t = std::clamp(t, 0.0f, 1.0f);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

}  // namespace

void FadeTextAndPanel::Start() {
    myTxt = Object()->GetComponent<UiText>();
    // The search begins at the parent, so this object's own subtree is included. Without a parent
    // the result is null and only the text fades.
    myImg = FirstImage(Object()->Parent());
}

void FadeTextAndPanel::ShowtTxt(float time) {
    StartRoutine(FadeToAlpha(1, time));
    StartRoutine(WaitAndSet(1, time));
}

void FadeTextAndPanel::HideTxt(float time) {
    StartRoutine(FadeToAlpha(0, time));
    StartRoutine(WaitAndSet(0, time));
}

void FadeTextAndPanel::SetAlpha(float aValue) {
    UiText* text = myTxt.Get();
    if (!text) return;
    const Color c{text->color.r, text->color.g, text->color.b, aValue};
    text->color = c;
    if (UiImage* image = myImg.Get()) image->color = c;
}

Routine FadeTextAndPanel::FadeToAlpha(float aValue, float aTime) {
    const UiText* text = myTxt.Get();
    if (!text) co_return;
    const Color from = text->color;
    // Red, green and blue match the start colour, so blending moves alpha alone.
    const Color to{from.r, from.g, from.b, aValue};
    const tween::Apply apply = [this, from, to](float t) {
        // Looked up again on each step, as the text may be gone since the last frame; false
        // reports that.
        UiText* txt = myTxt.Get();
        if (!txt) return false;
        txt->color = Blend(from, to, t);
        if (UiImage* image = myImg.Get()) image->color = txt->color;
        return true;
    };
    if (aTime > 0) {
        co_await tween::Stepped(aTime, apply);
    } else {  // one step at the start colour, as a fade that is over at once
        apply(0);
        co_await NextFrame();
    }
}

Routine FadeTextAndPanel::WaitAndSet(float alpha, float time) {
    co_await Wait(time);
    SetAlpha(alpha);
    co_await NextFrame();
}

NW_COMPONENT(FadeTextAndPanel) {
    NW_FIELDS(type, myTxt, myImg);
    NW_OPS(type, ShowtTxt, HideTxt, SetAlpha);
}

}  // namespace nw
