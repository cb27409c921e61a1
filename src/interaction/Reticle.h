#pragma once
// The aiming reticle. This first version can be hidden and shown (the player's
// eyes do that); placing the mark on what the view points at comes with the
// reticle.
#include "platform/core/Component.h"

namespace nw {

class ReticleSprite;

class Reticle : public Component {
public:
    bool _active = true;  // placement runs; false while hidden by its owner
    Ref<ReticleSprite> _ReticleSprite;

    void Awake() override;
    void Update() override;
    // _active off and the mark's renderer off until ShowReticle.
    void HideReticle();
    void ShowReticle() { _active = true; }
};

}  // namespace nw
