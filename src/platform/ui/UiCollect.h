#pragma once
// Turns the active canvases into draw data for the renderer, each frame.
//
// Screen space: every active, enabled screen canvas in sortingOrder (then scene
// order), each element after its parent, in window pixels for a window of
// canvasSize (origin bottom-left). Then whatever other folders registered in
// UiCollectors.h (the touch controls), so those draw on top.
// World space: images become sprites and texts 3D texts on the canvas's plane.
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/RenderFrame.h"

namespace nw {

class World;
class UiButton;

void CollectUi(World& world, std::vector<UiElement>& out, Vec2 canvasSize);
void CollectWorldUi(World& world, std::vector<WorldText>& texts, std::vector<Sprite>& sprites);

// A screen-space button and where it is, in window pixels.
struct PlacedButton {
    UiButton* button = nullptr;
    UiRect rect;
};
// The screen-space buttons that are shown, bottom first (the last one is on top).
std::vector<PlacedButton> PlaceScreenButtons(World& world, Vec2 canvasSize);

}  // namespace nw
