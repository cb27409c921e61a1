#include "platform/ui/UiInputSystem.h"

#include <algorithm>

#include "platform/ui/UiButton.h"
#include "platform/ui/UiCollect.h"

namespace nw {
namespace {

UiButton* TopmostAt(const std::vector<PlacedButton>& placed, Vec2 at) {
    for (auto it = placed.rbegin(); it != placed.rend(); ++it)
        if (it->rect.Contains(at)) return it->button;
    return nullptr;
}

}  // namespace

void UiInputSystem::Begin(int pointer, Vec2 at, const std::vector<PlacedButton>& placed) {
    std::erase_if(presses_, [pointer](const Press& p) { return p.pointer == pointer; });
    // The topmost button takes the press even when it is not interactable: it
    // covers whatever lies below.
    UiButton* button = TopmostAt(placed, at);
    if (!button) return;
    presses_.push_back({pointer, button});
    if (button->interactable) button->SetPressed(true);
}

void UiInputSystem::End(int pointer, Vec2 at, const std::vector<PlacedButton>& placed) {
    auto it = std::find_if(presses_.begin(), presses_.end(), [pointer](const Press& p) { return p.pointer == pointer; });
    if (it == presses_.end()) return;
    UiButton* pressed = it->button.Get();
    presses_.erase(it);
    if (!pressed) return;
    const bool stillHeld = std::any_of(presses_.begin(), presses_.end(), [pressed](const Press& p) { return p.button == pressed; });
    if (!stillHeld) pressed->SetPressed(false);
    if (TopmostAt(placed, at) == pressed) pressed->Click();
}

void UiInputSystem::AfterUpdate(World& world) {
    const Input& input = world.GetInput();
    // Nothing pressed, touched, clicked or moved: the buttons keep their state, and
    // the scene's canvases need not be walked this frame.
    const bool quiet = presses_.empty() && fingers_.empty() && input.TouchCount() == 0 && !input.GetMouseButtonDown(0) &&
                       !input.GetMouseButtonUp(0) && input.MouseDelta() == Vec2{};
    if (quiet) return;
    const Vec2 screen{static_cast<float>(input.ScreenWidth()), static_cast<float>(input.ScreenHeight())};
    const std::vector<PlacedButton> placed = PlaceScreenButtons(world, screen);

    // Presses whose button went away or was hidden (a hidden button's press is
    // cancelled, even if it shows again), and pointers that vanished without ending.
    std::erase_if(presses_, [&](const Press& p) {
        UiButton* b = p.button.Get();
        if (!b) return true;
        if (std::none_of(placed.begin(), placed.end(), [b](const PlacedButton& pb) { return pb.button == b; })) {
            b->SetPressed(false);
            return true;
        }
        if (p.pointer == kMousePointer) return false;
        return std::none_of(input.Touches().begin(), input.Touches().end(), [&](const Touch& t) { return t.fingerId == p.pointer; });
    });

    for (const Touch& t : input.Touches()) {
        // A tap shorter than a frame arrives already lifted: it began this frame too.
        const bool tap = t.phase == TouchPhase::Ended && std::find(fingers_.begin(), fingers_.end(), t.fingerId) == fingers_.end();
        if (t.phase == TouchPhase::Began || tap) Begin(t.fingerId, t.position, placed);
        if (t.phase == TouchPhase::Ended) End(t.fingerId, t.position, placed);
    }
    fingers_.clear();
    for (const Touch& t : input.Touches())
        if (t.phase != TouchPhase::Ended) fingers_.push_back(t.fingerId);

    UiButton* hover = nullptr;
    if (input.TouchCount() == 0) {
        const Vec2 mouse = input.MousePosition();
        if (input.GetMouseButtonDown(0)) Begin(kMousePointer, mouse, placed);
        if (input.GetMouseButtonUp(0)) End(kMousePointer, mouse, placed);
        hover = TopmostAt(placed, mouse);
    } else {
        std::erase_if(presses_, [](const Press& p) {
            if (p.pointer != kMousePointer) return false;
            if (UiButton* b = p.button.Get()) b->SetPressed(false);
            return true;
        });
    }
    if (UiButton* old = hovered_.Get(); old && old != hover) old->SetHighlighted(false);
    if (hover) hover->SetHighlighted(true);
    hovered_ = hover;
}

NW_SYSTEM(UiInputSystem);

}  // namespace nw
