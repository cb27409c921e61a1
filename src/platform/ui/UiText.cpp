#include "platform/ui/UiText.h"

namespace nw {

NW_COMPONENT(UiText) {
    type.Field("text", &UiText::text);
    type.Field("color", &UiText::color);
    type.Field("fontSize", &UiText::fontSize);  // canvas pixels per em
    type.Field("alignment", &UiText::alignment);
    type.Field("wrap", &UiText::wrap);
    type.Op("SetText", &UiText::SetText);
    type.Op("SetAlpha", &UiText::SetAlpha);
}

}  // namespace nw
