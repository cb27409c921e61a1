#include "platform/ui/UiText.h"

namespace nw {

NW_COMPONENT(UiText) {
    NW_FIELDS(type, text);
    NW_FIELDS(type, color);
    NW_FIELDS(type, fontSize);  // canvas pixels per em
    NW_FIELDS(type, alignment);
    NW_FIELDS(type, wrap);
    NW_OPS(type, SetText);
    NW_OPS(type, SetAlpha);
}

}  // namespace nw
