#include "interaction/Reticle.h"

#include "interaction/ReticleSprite.h"
#include "platform/core/SceneObject.h"

namespace nw {

void Reticle::Awake() { _ReticleSprite = Object()->GetComponentInChildren<ReticleSprite>(true); }

void Reticle::Update() {
    // Until placement is built the mark simply shows again while active.
    if (ReticleSprite* sprite = _ReticleSprite.Get(); sprite && _active && !sprite->Shown()) sprite->ShowReticle();
}

void Reticle::HideReticle() {
    _active = false;
    if (ReticleSprite* sprite = _ReticleSprite.Get()) sprite->HideReticle();
}

NW_COMPONENT(Reticle) {
    NW_FIELDS(type, _active);
    NW_OPS(type, HideReticle);
    NW_OPS(type, ShowReticle);
}

}  // namespace nw
