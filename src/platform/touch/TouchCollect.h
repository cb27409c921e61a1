#pragma once
// Draw data for every shown touch control, in scene order, in screen pixels
// for a screen of this size. Registered with the UI's collectors, so the
// UI folder's CollectUi already appends it (on top of the canvases).
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/RenderFrame.h"

namespace nw {

class World;

void CollectTouchControls(World& world, std::vector<UiElement>& out, Vec2 canvasSize);

}  // namespace nw
