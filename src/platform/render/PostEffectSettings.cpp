/*
 * Registers the three vignette values as fields and the two radius setters as operations.
 */
#include "platform/render/PostEffectSettings.h"

namespace nw {

NW_COMPONENT(PostEffectSettings) {
    NW_FIELDS(type, vignetteInnerRadius);
    NW_FIELDS(type, vignetteExpansionRadius);
    NW_FIELDS(type, vignetteStrength);
    NW_OPS(type, SetInnerRadius);
    NW_OPS(type, SetExpansionRadius);
}

}  // namespace nw
