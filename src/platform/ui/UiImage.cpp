#include "platform/ui/UiImage.h"

namespace nw {

NW_COMPONENT(UiImage) {
    type.Field("color", &UiImage::color);
    type.Field("sprite", &UiImage::sprite);  // texture name
    type.Op("SetAlpha", &UiImage::SetAlpha);
}

}  // namespace nw
