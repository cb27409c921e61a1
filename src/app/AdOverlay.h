#pragma once
// The house advert drawn over everything on screen, menus included: the
// platform hooks add it after the canvases and the touch controls.
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/RenderFrame.h"

namespace nw {
class World;
}

namespace nw::app {

void DrawAdvert(World& world, std::vector<UiElement>& out, Vec2 canvas);

}  // namespace nw::app
