#pragma once
// Clicks screen-space buttons with the mouse and with fingers. Each frame,
// after Update: a press (left mouse button down, or a touch that began) goes to
// the topmost shown button under it; releasing that same pointer while it is
// still over that button, and the button is still shown and interactable, runs
// its onClick. The mouse also highlights the button it hovers. While any finger
// is on the screen the mouse is ignored, so a mouse that also stands in for a
// finger never clicks twice.
#include <vector>

#include "platform/core/ComponentSet.h"
#include "platform/core/Ref.h"
#include "platform/core/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiCollect.h"

namespace nw {

class UiInputSystem : public WorldSystem {
public:
    explicit UiInputSystem(World&) {}
    void AfterUpdate(World& world) override;

    static constexpr int kMousePointer = -1;

    // The enabled canvases of the world (they join in OnEnable, leave in OnDisable).
    ComponentSet<Canvas> canvases;

private:
    struct Press {
        int pointer = 0;  // a finger id, or kMousePointer
        Ref<UiButton> button;
    };
    void Begin(int pointer, Vec2 at, const std::vector<PlacedButton>& placed);
    void End(int pointer, Vec2 at, const std::vector<PlacedButton>& placed);

    std::vector<Press> presses_;
    std::vector<int> fingers_;  // fingers already down last frame
    Ref<UiButton> hovered_;
};

}  // namespace nw
