#pragma once
// Other platform folders (the touch-controls kit) draw screen-space elements of
// their own without the UI folder knowing their types: they register a
// collector here, and CollectUi appends its elements after every canvas.
// Header only, so a folder can register without linking the UI folder.
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/RenderFrame.h"

namespace nw {

class World;

using ScreenUiCollector = void (*)(World& world, std::vector<UiElement>& out, Vec2 canvasSize);

inline std::vector<ScreenUiCollector>& ScreenUiCollectors() {
    static std::vector<ScreenUiCollector> collectors;
    return collectors;
}

struct ScreenUiCollectorRegistrar {
    explicit ScreenUiCollectorRegistrar(ScreenUiCollector collector) { ScreenUiCollectors().push_back(collector); }
};

}  // namespace nw
