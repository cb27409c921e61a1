#pragma once
// The root of a piece of user interface. A screen-space canvas lays its
// elements out on a reference resolution that is scaled to the window; a
// world-space canvas is a flat board in the scene whose canvas pixels are the
// object's local units (a scale of 0.001 makes a 1000-pixel-wide panel 1 m wide).
// Elements belong to the nearest Canvas at or above their object.
#include "platform/core/Component.h"

namespace nw {

class Canvas : public Component {
public:
    bool worldSpace = false;
    // Screen space: the size the layout is authored for, in canvas pixels; the
    // canvas is scaled so this fits the window. World space: the board's size.
    Vec2 referenceResolution{1280, 720};
    // 0 scales with the window's width, 1 with its height, between blends them
    // (geometrically, so 0.5 keeps a balance on any aspect ratio).
    float matchWidthOrHeight = 0.5f;
    bool scaleWithScreen = true;  // false: one canvas pixel is one window pixel
    int sortingOrder = 0;         // higher draws on top (and takes clicks first)

    // Window pixels per canvas pixel for a window of this size (screen space).
    float ScaleFor(Vec2 windowSize) const;
    // The canvas's own size in canvas pixels for a window of this size.
    Vec2 SizeFor(Vec2 windowSize) const;

    // Enabled canvases are kept by the world's UiInputSystem, so that finding
    // them each frame walks no scene.
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace nw
