#include "platform/ui/UiNavigation.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/ui/UiButton.h"

namespace nw {
namespace {

constexpr float kStickThreshold = 0.5f;

Vec2 Centre(const UiRect& r) { return {r.x + r.width * 0.5f, r.y + r.height * 0.5f}; }

// Shown, interactable buttons whose centre is not under a later (higher) button.
std::vector<PlacedButton> Candidates(const std::vector<PlacedButton>& placed) {
    std::vector<PlacedButton> out;
    for (std::size_t i = 0; i < placed.size(); ++i) {
        if (!placed[i].button->interactable) continue;
        const Vec2 c = Centre(placed[i].rect);
        bool covered = false;
        for (std::size_t j = i + 1; j < placed.size() && !covered; ++j)
            covered = placed[j].rect.Contains(c);
        if (!covered) out.push_back(placed[i]);
    }
    return out;
}

// The top-left candidate: where a menu's focus starts.
UiButton* First(const std::vector<PlacedButton>& candidates) {
    const PlacedButton* best = nullptr;
    for (const PlacedButton& p : candidates) {
        const Vec2 c = Centre(p.rect), b = best ? Centre(best->rect) : Vec2{};
        if (!best || c.y > b.y + 1 || (std::abs(c.y - b.y) <= 1 && c.x < b.x)) best = &p;
    }
    return best ? best->button : nullptr;
}

}  // namespace

UiButton* UiNavigationSystem::Nearest(const std::vector<PlacedButton>& candidates, const UiButton* from, Vec2 d) {
    const auto at = std::find_if(candidates.begin(), candidates.end(), [from](const PlacedButton& p) { return p.button == from; });
    if (at == candidates.end()) return nullptr;
    const Vec2 origin = Centre(at->rect);
    UiButton* best = nullptr;
    float bestScore = std::numeric_limits<float>::max();
    for (const PlacedButton& p : candidates) {
        if (p.button == from) continue;
        const Vec2 v = Centre(p.rect) - origin;
        const float along = v.x * d.x + v.y * d.y;
        const float across = std::abs(v.x * d.y - v.y * d.x);
        if (along <= 1.0f) continue;
        // Straight ahead beats a nearer button off to the side.
        const float score = along + 2.5f * across;
        if (score < bestScore) bestScore = score, best = p.button;
    }
    return best;
}

void UiNavigationSystem::Focus(UiButton* button) {
    if (UiButton* old = focused_.Get(); old && old != button) old->SetHighlighted(false);
    focused_ = button;
    if (button) button->SetHighlighted(true);
}

void UiNavigationSystem::AfterUpdate(World& world) {
    const Input& input = world.GetInput();
    const Vec2 stick{input.GetAxis("Horizontal"), input.GetAxis("Vertical")};
    const auto pushed = [](float now, float before, float sign) { return now * sign > kStickThreshold && before * sign <= kStickThreshold; };
    Vec2 move{};
    if (input.GetKeyDown(KeyCode::JoystickButton11) || pushed(stick.y, lastStick_.y, 1)) move = {0, 1};
    if (input.GetKeyDown(KeyCode::JoystickButton12) || pushed(stick.y, lastStick_.y, -1)) move = {0, -1};
    if (input.GetKeyDown(KeyCode::JoystickButton13) || pushed(stick.x, lastStick_.x, -1)) move = {-1, 0};
    if (input.GetKeyDown(KeyCode::JoystickButton14) || pushed(stick.x, lastStick_.x, 1)) move = {1, 0};
    lastStick_ = stick;
    const bool act = input.GetKeyDown(KeyCode::JoystickButton0) || input.GetKeyDown(KeyCode::Return);
    const bool back = input.GetKeyDown(KeyCode::JoystickButton1) || input.GetKeyDown(KeyCode::Backspace);
    // Only a menu is steered this way; in play the same stick and keys walk, and
    // a gamepad set-up takes them as answers.
    if (!input.FreePointerWanted() || input.RawButtonsWanted()) {
        Focus(nullptr);
        refocus_ = false;
        return;
    }
    if (move == Vec2{} && !act && !back) {
        // A focus whose panel closed is dropped, so it cannot click from hiding;
        // after a gamepad click the next panel's first button takes it.
        UiButton* f = focused_.Get();
        if (f && !f->IsActiveAndEnabled()) focused_ = nullptr, f = nullptr;
        if (refocus_ && !f) {
            const Vec2 size{static_cast<float>(input.ScreenWidth()), static_cast<float>(input.ScreenHeight())};
            Focus(First(Candidates(PlaceScreenButtons(world, size))));
            refocus_ = false;
        }
        return;
    }
    const Vec2 screen{static_cast<float>(input.ScreenWidth()), static_cast<float>(input.ScreenHeight())};
    const std::vector<PlacedButton> candidates = Candidates(PlaceScreenButtons(world, screen));
    UiButton* focused = focused_.Get();
    const bool focusShown =
        focused && std::any_of(candidates.begin(), candidates.end(), [focused](const PlacedButton& p) { return p.button == focused; });
    if (back) {
        // The topmost shown way back (a confirmation box's before its panel's).
        for (auto it = candidates.rbegin(); it != candidates.rend(); ++it)
            if (it->button->cancel) {
                it->button->Click();
                break;
            }
        Focus(nullptr);
        refocus_ = true;
        return;
    }
    if (!focusShown) {
        // The first press only shows where the focus is.
        Focus(First(candidates));
        return;
    }
    if (act) {
        focused->Click();
        refocus_ = true;
        return;
    }
    if (UiButton* next = Nearest(candidates, focused, move)) Focus(next);
}

NW_SYSTEM(UiNavigationSystem);

}  // namespace nw
