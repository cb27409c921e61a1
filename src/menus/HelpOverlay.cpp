/*
 * Shows a panel listing the controls that apply to the current scene and control scheme.
 * AfterUpdate toggles it with F1, and a collector registered with the render hooks draws it. The
 * text is rebuilt by Lines on every draw, so a changed scheme or key binding shows without any
 * notification. Lines reads the interaction engine, the walking component and the settings, and
 * leaves out entries whose source is absent or whose key is unset.
 */
#include "menus/HelpOverlay.h"

#include "platform/vr/VRRuntime.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "input/ControllerMovement.h"
#include "interaction/Interactions.h"
#include "platform/core/KeyCode.h"
#include "platform/render/RenderHooks.h"
#include "platform/vr/VRRuntime.h"
#include "settings/Settings.h"
#include "settings/Tags.h"

namespace nw {
namespace {

// Gamepad buttons by the names printed on them, keys by their own.
std::string Key(KeyCode key) {
    // In the window layer's order (SdlEvents.cpp).
    static constexpr const char* kPad[] = {"A", "B", "X", "Y", "left shoulder", "right shoulder", "Back", "Start",
                                           "left stick click", "right stick click", "Guide", "d-pad up",
                                           "d-pad down", "d-pad left", "d-pad right"};
    // The offset from the first joystick button indexes kPad: offset 1 is "B". Offsets past the 15
    // names, such as 16, become "button 16", and anything outside the joystick range falls through
    // to the key's own name.
    const int pad = static_cast<int>(key) - static_cast<int>(KeyCode::JoystickButton0);
    if (pad >= 0 && pad <= static_cast<int>(KeyCode::JoystickButton19) - static_cast<int>(KeyCode::JoystickButton0)) {
        if (pad < static_cast<int>(std::size(kPad))) return kPad[pad];
        return "button " + std::to_string(pad);
    }
    return std::string(KeyCodeName(key));
}

// The walking keys the scene gave the developer scheme, e.g. "W A S D".
std::string WalkKeys(const ControllerMovement& m) {
    std::string keys;
    // Unset keys are skipped without leaving a gap: with only up and down set the result is "W S".
    // With none set it is empty, which callers test to drop the walking line.
    for (KeyCode k : {m.btnUp, m.btnLeft, m.btnDown, m.btnRight})
        if (k != KeyCode::None) keys += (keys.empty() ? "" : " ") + Key(k);
    return keys;
}

// The scheme's input mode as the player's control set-up wrote it, and the
// action key; nothing when the scene has no player (demo scenes).
const Interactions* Engine(World& world) { return world.FindObjectOfType<Interactions>(true); }

}  // namespace

void HelpOverlay::AfterUpdate(World& world) {
    Input& input = world.GetInput();
    if (input.GetKeyDown(KeyCode::F1)) shown_ = !shown_;
    // Requested on every frame the panel is open, not just when it is toggled.
    if (shown_) input.RequestFreePointer();  // reading, not looking around
}

NW_SYSTEM(HelpOverlay);

std::vector<std::string> HelpOverlay::Lines(World& world) {
    const Interactions* engine = Engine(world);
    // Empty when there is no engine or no action key; the cases below then omit the action line.
    const std::string act = engine && engine->btnFire1 != KeyCode::None ? Key(engine->btnFire1) : std::string();
    const ControllerMovement* walk = world.FindObjectOfType<ControllerMovement>();  // enabled or not, active objects
    const Settings* settings = Settings::Instance();
    // The phone's back key, in every scheme but the headset's: it pauses in play
    // (a scene with a game manager) and quits from the menus.
    const bool escapeQuits = settings != nullptr && !settings->OculusVR;
    const bool inPlay = world.FindWithTag(tags::Management) != nullptr;
    std::vector<std::string> lines;
    // Switching on int lets -1 stand for a scene without an engine. No scheme may have that value,
    // because the viewer case dereferences engine without a check.
    switch (engine ? static_cast<int>(engine->InputMode) : -1) {
        case static_cast<int>(ControlScheme::Developer): {
            lines = {"Developer mode"};
            // The stick takes precedence: with useAxis on, the walking keys are not listed even if
            // they are set.
            if (walk && walk->useAxis) lines.push_back("Gamepad stick: walk");
            else if (walk && !WalkKeys(*walk).empty()) lines.push_back(WalkKeys(*walk) + ": walk");
            if (walk && walk->btnFire2 != KeyCode::None) lines.push_back(Key(walk->btnFire2) + " (hold): run");
            lines.push_back("Mouse: look around");
            if (!act.empty()) lines.push_back(act + ": act on what the reticle shows");
            break;
        }
        case static_cast<int>(ControlScheme::Touchscreen):
            lines = {"Touchscreen (the mouse is your finger)", "Drag the stick, bottom left: walk",
                     "Hold Run, bottom right: run", "Drag on the right half: look around",
                     "Tap Use: act on what the reticle shows"};
            break;
        case static_cast<int>(ControlScheme::VR):
        // Both viewer schemes share these lines and differ only in how an action is triggered,
        // which the last line tells.
        case static_cast<int>(ControlScheme::VRTouch):
            lines = {"Phone in a viewer (simulated)", "Mouse: turn the head", "F6: recentre",
                     "Look down: walk; further down: run"};
            if (engine->InputMode == ControlScheme::VR) lines.push_back("Rest the gaze on a target: act (the ring fills)");
            else lines.push_back("Left mouse (the screen tap): act");
            break;
        case static_cast<int>(ControlScheme::VRGamepad):
            lines = {"Phone in a viewer with a gamepad (simulated)", "Mouse: turn the head", "F6: recentre"};
            if (walk && walk->useAxis) lines.push_back("Gamepad stick: walk");
            else if (walk && !WalkKeys(*walk).empty()) lines.push_back("Gamepad " + WalkKeys(*walk) + ": walk");
            if (walk && walk->btnFire2 != KeyCode::None) lines.push_back("Gamepad " + Key(walk->btnFire2) + " (hold): run");
            if (!act.empty()) lines.push_back("Gamepad " + act + ": act");
            break;
        case static_cast<int>(ControlScheme::OculusVR): {
            const VRRuntime* vr = VRRuntime::Of(world);
            // A missing runtime gets the keyboard list. Each string takes one row, so a long entry
            // is split by hand and its second half indented by two spaces.
            if (vr && vr->GamepadHeld())
                lines = {"Headset (simulated) with a gamepad", "Left stick: thumb on the touchpad (walk)",
                         "Stick click or A: click the pad (left/right: snap turn,",
                         "  down: turn around, up: run on / off)", "Right trigger: act", "B: pause menu",
                         "Right stick or mouse: turn the head", "F6: recentre"};
            else
                lines = {"Headset (simulated)", "W A S D: thumb on the touchpad (W walks)",
                         "Space: click the pad (with A / D: snap turn,", "  S: turn around, W: run on / off)",
                         "E or left mouse: act (the trigger)", "Escape or Backspace: pause menu (Back)",
                         "Mouse: turn the head", "F6: recentre", "F9: controller off / on"};
            break;
        }
        default: lines = {"Desktop", "Left mouse: press the on-screen buttons"}; break;
    }
    // Without a Settings instance, or with its OculusVR flag on, no Escape line is added here.
    if (escapeQuits) lines.push_back(inPlay ? "Escape: pause menu" : "Escape: quit");
    lines.push_back("F11: fullscreen");
    lines.push_back("F1: hide this help");
    return lines;
}

namespace {

void DrawHelp(World& world, std::vector<UiElement>& out, Vec2 canvas) {
    const HelpOverlay* help = HelpOverlay::Of(world);
    if (!help || !help->Shown()) return;
    const std::vector<std::string> lines = HelpOverlay::Lines(world);
    const float lineHeight = 30.0f;
    // Thirty units per row plus 15 of padding above and below: 7 lines give 240.
    const float height = lineHeight * static_cast<float>(lines.size()) + 30.0f;
    // y grows upwards, so this is the upper left corner. On a canvas 1080 high, a 240 high panel
    // starts at y = 810 and its top edge lies at 1050, 30 below the canvas top. The width is 560,
    // shrinking on canvases narrower than 620 to keep 30 free on both sides.
    const UiRect panel{30.0f, canvas.y - 30.0f - height, std::min(canvas.x - 60.0f, 560.0f), height};
    out.push_back(UiElement::MakeRect(panel, Color(0.02f, 0.02f, 0.03f, 0.85f)));
    // Rows run from the top down, each placed by its lower edge: in that example the first is at
    // 1005 and the seventh at 825, 15 above the panel's bottom. Row 0 is the title, hence its
    // larger size.
    float y = panel.y + panel.height - 15.0f - lineHeight;
    for (std::size_t i = 0; i < lines.size(); ++i, y -= lineHeight)
        out.push_back(UiElement::MakeText({panel.x + 20.0f, y, panel.width - 40.0f, lineHeight}, lines[i], i == 0 ? 24.0f : 20.0f,
                                          Color(0.85f, 0.82f, 0.72f, 1), HAlign::Left));
}

// The constructor registers the collector during static initialisation, so no scene has to set the
// overlay up. The one instance below exists for that effect alone and is never read, which is why
// it is marked maybe_unused.
struct HelpHook {
    HelpHook() { RenderHooks::AddUiCollector(DrawHelp); }
};
[[maybe_unused]] const HelpHook kHelpHook;

}  // namespace
}  // namespace nw
