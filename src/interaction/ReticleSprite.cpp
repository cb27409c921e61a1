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
    type.Field("speed", &ReticleSprite::speed);  // per second
    type.Op("HideReticle", &ReticleSprite::HideReticle);
    type.Op("ShowReticle", &ReticleSprite::ShowReticle);
}

}  // namespace nw
