#pragma once
// Where a UI element sits inside its parent's rect, in canvas pixels (origin
// bottom-left, y up). The anchors are fractions of the parent rect: equal
// anchors pin the element to one point of the parent, spread anchors stretch it
// (size then adds to the stretched span). The pivot is the element's own point,
// as a fraction of its size, that is placed at the anchor plus position.
// An object under a canvas without a RectTransform fills its parent's rect.
#include "platform/core/Component.h"
#include "platform/render/RenderFrame.h"

namespace nw {

class RectTransform : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 position{0, 0};  // canvas pixels from the anchor reference point to the pivot
    Vec2 size{100, 100};  // canvas pixels (added to the anchors' span when stretched)
    // A stretched element grows no wider/taller than this (0: no limit), so a line can
    // fill a narrow view (one eye of a viewer) and still keep its width on a wide one.
    Vec2 maxSize{0, 0};

    UiRect Resolve(const UiRect& parent) const;
};

}  // namespace nw
