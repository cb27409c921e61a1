/*
 * Gathers the draw elements of the world's enabled touch controls.
 */
#include "platform/touch/TouchCollect.h"

#include "platform/core/World.h"
#include "platform/touch/TouchControl.h"
#include "platform/ui/UiCollectors.h"

namespace nw {

void CollectTouchControls(World& world, std::vector<UiElement>& out, Vec2 canvasSize) {
    for (TouchControl* control : world.FindObjectsOfType<TouchControl>())
        if (control->Enabled()) control->EmitUi(out, canvasSize);
}

namespace {
// Namespace-scope object: its construction does the registering, so no other call to
// CollectTouchControls is needed here.
const ScreenUiCollectorRegistrar kTouchCollector{&CollectTouchControls};
}  // namespace

}  // namespace nw
