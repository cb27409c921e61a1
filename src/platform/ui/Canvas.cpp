/*
 * Computes a canvas's scale and size for a window, and keeps enabled canvases registered with the
 * world's UI input system.
 */
#include "platform/ui/Canvas.h"

#include "platform/ui/UiInputSystem.h"

#include <cmath>

namespace nw {

float Canvas::ScaleFor(Vec2 windowSize) const {
    if (worldSpace || !scaleWithScreen) return 1.0f;
    // Guards the divisions and logarithms below, and keeps the scale nonzero for SizeFor.
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || windowSize.x <= 0 || windowSize.y <= 0) return 1.0f;
    const float byWidth = std::log2(windowSize.x / referenceResolution.x);
    const float byHeight = std::log2(windowSize.y / referenceResolution.y);
    // Blending logarithms gives a geometric mean: 2560x720 on a 1280x720 reference has logs 1 and
    // 0, so a match of 0.5 scales by about 1.41.
    return std::exp2(mathf::Lerp(byWidth, byHeight, matchWidthOrHeight));
}

Vec2 Canvas::SizeFor(Vec2 windowSize) const {
    if (worldSpace) return referenceResolution;
    const float scale = ScaleFor(windowSize);
    return windowSize / scale;
}

NW_COMPONENT(Canvas) {
    NW_FIELDS(type, worldSpace);
    NW_FIELDS(type, referenceResolution);  // canvas pixels
    NW_FIELDS(type, matchWidthOrHeight);   // 0 width .. 1 height
    NW_FIELDS(type, scaleWithScreen);
    NW_FIELDS(type, sortingOrder);
}

void Canvas::OnEnable() {
    // A world without this system is simply skipped.
    if (auto* system = GetWorld().GetSystem<UiInputSystem>()) system->canvases.Add(this);
}

void Canvas::OnDisable() {
    if (auto* system = GetWorld().GetSystem<UiInputSystem>()) system->canvases.Remove(this);
}

}  // namespace nw
