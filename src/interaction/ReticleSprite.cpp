#include "interaction/ReticleSprite.h"

#include "platform/core/SceneObject.h"
#include "platform/render/SpriteRenderer.h"

namespace nw {

void ReticleSprite::SetRendererEnabled(bool on) {
    shown_ = on;
    if (auto* r = Object()->GetComponent<SpriteRenderer>()) r->SetEnabled(on);
}

void ReticleSprite::HideReticle() { SetRendererEnabled(false); }
void ReticleSprite::ShowReticle() { SetRendererEnabled(true); }

NW_COMPONENT(ReticleSprite) {
    NW_FIELDS(type, speed);  // per second
    NW_OPS(type, HideReticle);
    NW_OPS(type, ShowReticle);
}

}  // namespace nw
