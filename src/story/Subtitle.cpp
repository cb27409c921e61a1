/*
 * Fades one line of text, and the optional plate behind it, in and out. NewSubtitle runs the timed
 * sequence, while UpdateText, ShowText and HideText set and fade the text by hand. Both ways share
 * the text's own alpha: FadeTo starts from it and SetAlpha writes it, deriving the plate's. Start
 * has to record the scene's font size and band height first, because Update reapplies the options
 * and the lift from them.
 */
#include "story/Subtitle.h"

#include "platform/core/Math.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Tween.h"
#include "platform/core/World.h"
#include "platform/render/CameraComponent.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiText.h"
#include "settings/Options.h"

namespace nw {

void Subtitle::Start() {
    tex = Object()->GetComponent<UiText>();
    // Read before ApplyOptions scales it: a scene size of 40 with a size option of 1.5 gives 60
    // every frame instead of growing.
    if (const UiText* t = tex.Get()) baseFontSize_ = t->fontSize;
    SetAlpha(0);
    ApplyOptions();
    if (const RectTransform* band = BandRect()) baseBandY_ = band->position.y;
}

void Subtitle::Update() {
    ApplyOptions();
    KeepClear();
}

RectTransform* Subtitle::BandRect() const {
    const UiImage* p = plate.Get();
    SceneObject* band = p ? p->Object() : Object();
    return band->GetComponent<RectTransform>();
}

// The band sits on the screen's bottom edge; the held object is in the scene under it. Only heights are
// compared: the object's place across the screen moves with the hand and differs between a viewer's eyes.
void Subtitle::KeepClear() {
    RectTransform* band = BandRect();
    if (!band) return;
    // Begins at the scene's height each frame, so lifts never add up and the band drops back once
    // the object is out of the way.
    float y = baseBandY_;
    const SceneObject* clear = keepClearOf.Get();
    const Camera* camera = Camera::Main(GetWorld());
    const Canvas* canvas = Object()->GetComponentInParent<Canvas>();
    // A text (the board's count) is shown only while it is enabled: the gun put away keeps its objects.
    const UiText* clearText = clear ? clear->GetComponent<UiText>() : nullptr;
    const bool shown = clear && clear->ActiveInHierarchy() && (!clearText || clearText->Enabled());
    if (shown && camera && canvas) {
        const Vec3 at = clear->transform.Position();
        const Vec3 up = clear->transform.Up() * keepClearHeight;
        const Vec3 top = camera->WorldToViewportPoint(at + up);
        const Vec3 bottom = camera->WorldToViewportPoint(at - up);
        const Input& input = GetWorld().GetInput();
        const float height = canvas->SizeFor(Vec2{static_cast<float>(input.ScreenWidth()),
                                                  static_cast<float>(input.ScreenHeight())}).y;
        // An object held upside down swaps the two points, hence max and min.
        const float objectTop = std::max(top.y, bottom.y) * height;
        const float objectBottom = std::min(top.y, bottom.y) * height;
        const float bandTop = baseBandY_ + band->size.y;
        // Points behind the camera are ignored. The test uses the unlifted band; a lifted one
        // would count as clear and fall back the next frame. With base 40, band height 60 and
        // margin 10, an object from 54 to 108 overlaps (108 > 30, 54 < 110) and lifts the band to
        // 118.
        if (top.z > 0 && bottom.z > 0 && objectTop > baseBandY_ - clearMargin && objectBottom < bandTop + clearMargin)
            y = objectTop + clearMargin;
    }
    band->position.y = y;
}

void Subtitle::ApplyOptions() {
    const SaveTypeOptions& o = Options::Current();
    UiText* t = tex.Get();
    if (t) {
        if (t->Enabled() != o._Subtitles) t->SetEnabled(o._Subtitles);
        t->fontSize = baseFontSize_ * o._SubtitleSize;
    }
    if (UiImage* p = plate.Get()) {
        const bool shown = o._Subtitles && o._SubtitlePlate;
        if (p->Enabled() != shown) p->SetEnabled(shown);
    }
}

void Subtitle::NewSubtitle(std::string newtext) {
    // Also ends the fades, which run as routines of their own; a leftover one would keep writing
    // its alpha over the new line.
    StopAllRoutines();
    StartRoutine(NextSubtitle(std::move(newtext)));
}

Routine Subtitle::NextSubtitle(std::string newtext) {
    UpdateText(std::move(newtext));
    SetAlpha(0);
    StartRoutine(FadeTo(kShown, kFade));
    co_await Wait(kFade);
    co_await Wait(kHold);
    StartRoutine(FadeTo(0, kFade));
    co_await Wait(kFade);
    SetAlpha(0);  // the stepped fade stops short of its target
    co_await NextFrame();
}

void Subtitle::UpdateText(std::string newtext) {
    if (UiText* t = tex.Get()) t->SetText(std::move(newtext));
}

void Subtitle::ShowText() { StartRoutine(FadeTo(kShown, kFade)); }
void Subtitle::HideText() { StartRoutine(FadeTo(0, kFade)); }

void Subtitle::SetAlpha(float newA) {
    if (UiText* t = tex.Get()) t->color = Color{1, 1, 1, newA};
    // The plate keeps step with the text: 0.425 is half of kShown, giving 0.55 * 0.5 = 0.275.
    // Above kShown it stays at plateAlpha.
    if (UiImage* p = plate.Get()) p->SetAlpha(plateAlpha * mathf::Clamp01(newA / kShown));
}

float Subtitle::Alpha() const {
    const UiText* t = tex.Get();
    return t ? t->color.a : 0;
}

// Not a coroutine itself: the starting alpha is read at the call, so NextSubtitle sets 0 before
// calling it.
Routine Subtitle::FadeTo(float aValue, float aTime) {
    const float from = Alpha();
    return tween::Stepped(aTime, [this, from, aValue](float t) {
        SetAlpha(mathf::Lerp(from, aValue, t));
        return true;
    });
}

NW_COMPONENT(Subtitle) {
    NW_FIELDS(type, tex, plate, plateAlpha, keepClearOf, keepClearHeight, clearMargin);
    NW_OPS(type, NewSubtitle, UpdateText, ShowText, HideText, SetAlpha);
    type.Property("alpha", &Subtitle::Alpha);
}

}  // namespace nw
