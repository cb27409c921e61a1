/*
 * Alpha is stepped from the sprite's present value while red, green and blue come from origCol, so
 * Start must have run before a fade. Without a sprite the calls change nothing. setMaxAlpha and
 * setMinAlpha start the fade as a routine of its own and end a frame later, without waiting for
 * it.
 */
#include "menus/FadeTo.h"

#include "platform/core/SceneObject.h"
#include "platform/core/Tween.h"
#include "platform/render/SpriteRenderer.h"

namespace nw {

void FadeTo::Start() {
    spriteRen = Object()->GetComponent<SpriteRenderer>();
    if (const SpriteRenderer* sprite = spriteRen.Get()) origCol = sprite->GetColor();
}

Routine FadeTo::FadeToAlpha(float aValue, float aTime) {
    const SpriteRenderer* sprite = spriteRen.Get();
    if (!sprite) co_return;
    // Taken from the sprite rather than origCol, so a fade begun halfway does not jump: from 0.4
    // towards 1, t = 0.5 gives 0.7.
    const float start = sprite->GetColor().a;
    const tween::Apply apply = [this, start, aValue](float t) {
        SpriteRenderer* s = spriteRen.Get();
        if (!s) return false;
        s->SetColor({origCol.r, origCol.g, origCol.b, start + (aValue - start) * t});
        return true;
    };
    // Stepped stops short of the target; SetAlpha reaches it exactly. No time
    // at all is one step at the start value (a negative one would never end).
    if (aTime > 0) {
        co_await tween::Stepped(aTime, apply);
    } else {
        apply(0);
        co_await NextFrame();
    }
}

Routine FadeTo::SetAlpha(float aValue) {
    if (SpriteRenderer* s = spriteRen.Get()) s->SetColor({origCol.r, origCol.g, origCol.b, aValue});
    co_await NextFrame();
}

Routine FadeTo::setMaxAlpha() {
    StartRoutine(FadeToAlpha(maxAlpha, time));
    co_await NextFrame();
}

Routine FadeTo::setMinAlpha() {
    StartRoutine(FadeToAlpha(minAlpha, time));
    co_await NextFrame();
}

NW_COMPONENT(FadeTo) {
    NW_FIELDS(type, spriteRen, origCol, maxAlpha, minAlpha, time);
    // Bound by hand because the name call lists use differs from the method's.
    type.Op("FadeToAlpha", &FadeTo::FadeToAlphaPair);
    NW_OPS(type, SetAlpha, setMaxAlpha, setMinAlpha);
}

}  // namespace nw
