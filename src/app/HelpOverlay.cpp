// F1 shows (and hides) the desktop controls of the scheme being played, over
// the game: on the desktop a phone viewer or a headset controller is simulated
// from keys and mouse, and the player needs to know which.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/World.h"
#include "platform/render/RenderHooks.h"
#include "platform/vr/VRRuntime.h"

namespace nw::app {
namespace {

// The one flag shared by HelpToggle, which flips it, and DrawHelp, which reads it. Being a
// function's static, it exists from the first call and outlives a change of world.
bool& HelpShown() {
    static bool shown = false;
    return shown;
}

class HelpToggle : public WorldSystem {
public:
    explicit HelpToggle(World&) {}
    void AfterUpdate(World& world) override {
        Input& input = world.GetInput();
        if (input.GetKeyDown(KeyCode::F1)) HelpShown() = !HelpShown();
        // Asked for again on every update while the help is up, so hiding the help is enough to
        // stop asking.
        if (HelpShown()) input.RequestFreePointer();  // reading, not looking around
    }
};
NW_SYSTEM(HelpToggle);

// The device name picks the list; no VR runtime, or a device not named here, gives the desktop
// lines. The first line is the heading, which DrawHelp draws larger.
std::vector<std::string> HelpLines(World& world) {
    const VRRuntime* vr = VRRuntime::Of(world);
    const std::string device = vr ? vr->LoadedDeviceName() : "";
    std::vector<std::string> lines;
    if (device == "oculus") {
        lines = {"Headset (simulated)", "Mouse: look around", "F6: recentre", "W A S D: thumb on the touchpad",
                 "Space: press the touchpad", "Left mouse or E: trigger", "Escape or Backspace: Back",
                 "F9: controller off / on"};
    } else if (device == "cardboard") {
        lines = {"Phone in a viewer (simulated)", "Mouse: turn the head", "F6: recentre", "Look down: walk; further: run",
                 "Act: rest the gaze on a target", "  (or hold the left mouse button)"};
    } else {
        lines = {"Desktop", "W A S D: walk (developer mode)", "Left Shift: run", "Mouse: look around",
                 "Touch play: drag the stick with the mouse", "Escape: back / quit", "F11: fullscreen"};
    }
    lines.push_back("F1: hide this help");
    return lines;
}

void DrawHelp(World& world, std::vector<UiElement>& out, Vec2 canvas) {
    if (!HelpShown()) return;
    const std::vector<std::string> lines = HelpLines(world);
    const float lineHeight = 30.0f;
    const float height = lineHeight * static_cast<float>(lines.size()) + 30.0f;
    // Anchored to the top left, with y growing upwards. Nine lines make 9 * 30 + 30 = 300 high, so
    // on a 1280 by 720 canvas the panel starts at y 390 and is 560 wide.
    const UiRect panel{30.0f, canvas.y - 30.0f - height, std::min(canvas.x - 60.0f, 560.0f), height};
    out.push_back(UiElement::MakeRect(panel, Color(0.02f, 0.02f, 0.03f, 0.85f)));
    // The top line's y, 645 in that example; each later line sits 30 lower.
    float y = panel.y + panel.height - 15.0f - lineHeight;
    for (std::size_t i = 0; i < lines.size(); ++i, y -= lineHeight)
        out.push_back(UiElement::MakeText({panel.x + 20.0f, y, panel.width - 40.0f, lineHeight}, lines[i], i == 0 ? 24.0f : 20.0f,
                                          Color(0.85f, 0.82f, 0.72f, 1), HAlign::Left));
}

struct HelpHook {
    HelpHook() { RenderHooks::AddUiCollector(DrawHelp); }
};
// Constructing this object registers DrawHelp during static initialisation, so no other code has
// to call it.
[[maybe_unused]] const HelpHook kHelpHook;

}  // namespace
}  // namespace nw::app
