/*
 * Animates a coverage value between 0 and 1 and picks the overlay colour for a camera. FadeIn and
 * FadeOut flip open_ and call Begin, which records the endpoints; Update then interpolates until
 * the target is reached.
 */
#include "platform/vr/ScreenFade.h"

#include "platform/core/SceneObject.h"
#include "platform/core/World.h"

namespace nw {

void ScreenFade::Awake() {
    // Covers the view before Start runs, and clears open_ because FadeIn returns early when it is
    // set.
    if (fadeOnStart) {
        alpha_ = 1;
        open_ = false;
    }
}

void ScreenFade::Start() {
    if (fadeOnStart) FadeIn();
}

void ScreenFade::FadeIn() {
    if (open_) return;
    open_ = true;
    Begin(0);
}

void ScreenFade::FadeOut() {
    if (!open_) return;
    open_ = false;
    Begin(1);
}

void ScreenFade::Begin(float target) {
    // Starting from the current coverage avoids a jump on reversal: turned back at 0.4, the view
    // clears from 0.4 over a full fadeTime.
    from_ = alpha_;
    to_ = target;
    elapsed_ = 0;
    duration_ = fadeTime;
    if (duration_ <= 0) {
        alpha_ = target;
        fading_ = false;
        return;
    }
    fading_ = true;
    // The fade steps from the next frame on, whichever component asked for it
    // and wherever this one sits in the frame's update order.
    startFrame_ = Object() ? GetWorld().GetTime().frameCount : -1;
}

void ScreenFade::Update() {
    if (!fading_) return;
    const Time& time = GetWorld().GetTime();
    if (time.frameCount == startFrame_) return;
    elapsed_ += time.deltaTime;
    // Summed frame times can end a hair short of the duration; the tolerance finishes the fade
    // then, with alpha_ exactly on target.
    if (elapsed_ >= duration_ - 1e-6) {
        alpha_ = to_;
        fading_ = false;
        return;
    }
    alpha_ = from_ + (to_ - from_) * static_cast<float>(elapsed_ / duration_);
}

Color ViewFadeOverlay(World& world, const SceneObject* camera) {
    Color best = Color::Clear();
    for (ScreenFade* fade : world.FindObjectsOfType<ScreenFade>()) {
        if (!fade->Enabled()) continue;
        // A null camera accepts every enabled fade.
        if (camera && fade->Object() != camera && !fade->Object()->IsChildOf(camera)) continue;
        const Color c = fade->OverlayColor();
        // The strongest coverage wins; on a tie the earlier fade stays.
        if (c.a > best.a) best = c;
    }
    return best;
}

NW_COMPONENT(ScreenFade) {
    NW_FIELDS(type, fadeTime);  // game seconds
    NW_FIELDS(type, fadeColor);
    NW_FIELDS(type, fadeOnStart);
    type.Property("coverage", &ScreenFade::Alpha);  // 0 the view is clear .. 1 fully covered
    type.Property("isFading", &ScreenFade::IsFading);
    NW_OPS(type, FadeIn);
    NW_OPS(type, FadeOut);
    NW_OPS(type, SetFadeTime);
}

}  // namespace nw
