#pragma once
// The screen post-processing effect of the camera it sits on: a vignette
// whose darkening starts at the inner radius and is full at inner plus
// expansion (half screen heights from the centre; the middle of the top edge
// is at 1). Only the touch scheme keeps it: destroying or disabling the
// component turns the vignette off. Look-at mode narrows it through the fields.
#include "platform/core/Component.h"

namespace nw {

class PostEffectSettings : public Component {
public:
    float vignetteInnerRadius = 0.75f;
    float vignetteExpansionRadius = 1.6f;
    float vignetteStrength = 0.85f;  // 0 to 1: how dark the full vignette is

    void SetInnerRadius(float r) { vignetteInnerRadius = r; }
    void SetExpansionRadius(float r) { vignetteExpansionRadius = r; }
};

}  // namespace nw
