/*
 * Turns anchors, pivot, position and size into a rect within the parent's, solving each axis
 * independently with the same arithmetic.
 */
#include "platform/ui/RectTransform.h"

namespace nw {

UiRect RectTransform::Resolve(const UiRect& parent) const {
    auto axis = [](float parentMin, float parentSize, float aMin, float aMax, float piv, float pos, float sz,
                   float most, float& outMin, float& outSize) {
        const float lo = parentMin + aMin * parentSize;
        const float hi = parentMin + aMax * parentSize;
        outSize = (hi - lo) + sz;
        // Capped before the minimum is computed, so the element shrinks around its pivot. Anchors
        // 0 and 1 in a parent from 0 to 1000, size -40, limit 600, pivot 0.5 and position 0: 960
        // becomes 600, starting at 200.
        if (most > 0 && outSize > most) outSize = most;
        const float reference = lo + (hi - lo) * piv;
        outMin = reference + pos - piv * outSize;
    };
    UiRect r;
    axis(parent.x, parent.width, anchorMin.x, anchorMax.x, pivot.x, position.x, size.x, maxSize.x, r.x, r.width);
    axis(parent.y, parent.height, anchorMin.y, anchorMax.y, pivot.y, position.y, size.y, maxSize.y, r.y, r.height);
    return r;
}

NW_COMPONENT(RectTransform) {
    NW_FIELDS(type, anchorMin);  // fractions of the parent rect
    NW_FIELDS(type, anchorMax);
    NW_FIELDS(type, pivot);     // fraction of own size
    NW_FIELDS(type, position);  // canvas pixels
    NW_FIELDS(type, size);      // canvas pixels
    NW_FIELDS(type, maxSize);   // canvas pixels, 0: no limit
}

}  // namespace nw
