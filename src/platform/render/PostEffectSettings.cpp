#include "platform/render/PostEffectSettings.h"

namespace nw {

NW_COMPONENT(PostEffectSettings) {
    type.Field("vignetteInnerRadius", &PostEffectSettings::vignetteInnerRadius);
    type.Field("vignetteExpansionRadius", &PostEffectSettings::vignetteExpansionRadius);
    type.Field("vignetteStrength", &PostEffectSettings::vignetteStrength);
    type.Op("SetInnerRadius", &PostEffectSettings::SetInnerRadius);
    type.Op("SetExpansionRadius", &PostEffectSettings::SetExpansionRadius);
}

}  // namespace nw
