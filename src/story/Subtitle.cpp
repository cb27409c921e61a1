/*
 * NewSubtitle() drives a line through one timed routine, while Update() reapplies the player's
 * options on every frame. The two meet on the same text and plate but touch different things: the
 * routine sets alpha, the options set size and visibility. A line therefore keeps its timing even
 * while subtitles are switched off.
 */
#include "story/Subtitle.h"

#include "platform/core/Math.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Tween.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiText.h"
#include "settings/Options.h"

namespace nw {

void Subtitle::Start() {
    tex = Object()->GetComponent<UiText>();
    // Kept before the first ApplyOptions(), which always scales from this base. Scaling the
    // current size would compound each frame; a base of 40 at 1.5 stays 60.
    if (const UiText* t = tex.Get()) baseFontSize_ = t->fontSize;
    SetAlpha(0);
    ApplyOptions();
}

void Subtitle::Update() { ApplyOptions(); }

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
    // Also stops the old line's separate fade, which would otherwise go on writing alpha over the
    // new one.
    StopAllRoutines();
    StartRoutine(NextSubtitle(std::move(newtext)));
}

Routine Subtitle::NextSubtitle(std::string newtext) {
    UpdateText(std::move(newtext));
    SetAlpha(0);
    StartRoutine(FadeTo(kShown, kFade));
    co_await Wait(kFade);
    co_await Wait(kHold);
    // Starts from the alpha reached so far, so there is no jump.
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
    // The plate follows in proportion: alpha 0.425 is half of kShown, giving 0.275 with the
    // default plateAlpha. Values above kShown are capped.
    if (UiImage* p = plate.Get()) p->SetAlpha(plateAlpha * mathf::Clamp01(newA / kShown));
}

float Subtitle::Alpha() const {
    const UiText* t = tex.Get();
    return t ? t->color.a : 0;
}

Routine Subtitle::FadeTo(float aValue, float aTime) {
    const float from = Alpha();
    return tween::Stepped(aTime, [this, from, aValue](float t) {
        SetAlpha(mathf::Lerp(from, aValue, t));
        return true;
    });
}

NW_COMPONENT(Subtitle) {
    NW_FIELDS(type, tex, plate, plateAlpha);
    NW_OPS(type, NewSubtitle, UpdateText, ShowText, HideText, SetAlpha);
    type.Property("alpha", &Subtitle::Alpha);
}

}  // namespace nw
