#include "platform/ui/UiImage.h"

namespace nw {

NW_COMPONENT(UiImage) {
    NW_FIELDS(type, color);
    NW_FIELDS(type, sprite);  // texture name
    NW_OPS(type, SetAlpha);
}

}  // namespace nw
