// The house advert of the simulated ad mediation, drawn over the game with a
// close button. Its clock is real time, so an advert shown while the game is
// frozen (a death menu) still ends; headless it simply runs out.
#include "app/AdOverlay.h"

#include <cstdio>

#include "platform/core/World.h"
#include "platform/render/RenderHooks.h"
#include "platform/services/AdMediation.h"

namespace nw::app {
namespace {

// The close button, in canvas pixels of the current screen (origin bottom-left).
UiRect CloseButton(Vec2 canvas) { return {canvas.x - 170.0f, canvas.y - 80.0f, 140.0f, 50.0f}; }

class AdOverlay : public WorldSystem {
public:
    explicit AdOverlay(World&) {}
    void AfterUpdate(World& world) override {
        if (!AdMediation::IsShowing()) return;
        const Input& input = world.GetInput();
        const Vec2 screen{static_cast<float>(input.ScreenWidth()), static_cast<float>(input.ScreenHeight())};
        bool tapped = input.GetMouseButtonUp(0) && CloseButton(screen).Contains(input.MousePosition());
        for (const Touch& t : input.Touches())
            tapped |= t.phase == TouchPhase::Ended && CloseButton(screen).Contains(t.position);
        if (tapped) AdMediation::Close();
    }
    void AfterLateUpdate(World& world) override { AdMediation::Update(world.GetTime().unscaledDeltaTime); }
};
NW_SYSTEM(AdOverlay);

}  // namespace

void DrawAdvert(World&, std::vector<UiElement>& out, Vec2 canvas) {
    if (!AdMediation::IsShowing()) return;
    out.push_back(UiElement::MakeRect({0, 0, canvas.x, canvas.y}, Color(0.02f, 0.02f, 0.03f, 0.97f)));
    out.push_back(UiElement::MakeText({0, canvas.y * 0.55f, canvas.x, 80}, AdMediation::ShowingAdvertiser(), 48,
                                      Color(0.9f, 0.85f, 0.7f, 1)));
    char left[32];
    std::snprintf(left, sizeof left, "%.0f", static_cast<double>(AdMediation::ShowingSecondsLeft()));
    out.push_back(UiElement::MakeText({0, canvas.y * 0.45f, canvas.x, 40}, std::string("Advertisement  ") + left, 22,
                                      Color(0.6f, 0.6f, 0.6f, 1)));
    AppendButton(out, CloseButton(canvas), "Close", 24);
}

}  // namespace nw::app
