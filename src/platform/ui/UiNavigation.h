#pragma once
// Steers screen-space buttons without a pointer, while a menu asks for a free
// pointer (Input::RequestFreePointer) and nothing reads the buttons raw (Input::RequestRawButtons): the gamepad's d-pad or left stick and the
// arrow keys move the focus to the nearest button in that direction, A (or
// Return) clicks the focused button, B (or Backspace) clicks the shown button
// marked cancel. Only buttons that are interactable and not covered by another
// button (a confirmation box over its panel) take the focus. The focused button
// shows as highlighted.
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/World.h"
#include "platform/ui/UiCollect.h"

namespace nw {

class UiButton;

class UiNavigationSystem : public WorldSystem {
public:
    explicit UiNavigationSystem(World&) {}
    void AfterUpdate(World& world) override;

    UiButton* Focused() const { return focused_.Get(); }

    // The button a move from `from` (window pixels) in direction (dx, dy) lands on; null if none lies that way.
    static UiButton* Nearest(const std::vector<PlacedButton>& candidates, const UiButton* from, Vec2 direction);

private:
    void Focus(UiButton* button);

    Ref<UiButton> focused_;
    Vec2 lastStick_;
    bool refocus_ = false;  // a gamepad click changed the panel: focus its first button
};

}  // namespace nw
