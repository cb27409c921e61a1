#pragma once
// Internal to platform/window: SDL event translation, separate from Window so
// that tests can feed it hand-made SDL events.
#include <string_view>
#include <vector>

#include "platform/window/Window.h"

union SDL_Event;

namespace nw::sdl {

// Empty for keys the game has no name for.
std::string_view KeyNameForScancode(int scancode);
// SDL game-controller button to "JoystickButtonN" in the usual pad numbering
// (0 A, 1 B, 2 X, 3 Y, 4 left shoulder, 5 right shoulder, 6 back, 7 start,
// 8 left stick, 9 right stick, 10 guide, 11-14 d-pad up, down, left, right,
// 15 misc, 16-19 paddles); empty for buttons beyond those.
std::string_view GamepadButtonName(int sdlButton);

struct EventContext {
    int windowWidth = 1, windowHeight = 1;      // SDL window coordinates (points)
    int drawableWidth = 1, drawableHeight = 1;  // pixels
};

// Stick values below this are noise from the pad's springs (0 to 1).
inline constexpr float kStickDeadZone = 0.15f;

// Appends the neutral events for one SDL event (none for events the game ignores).
void TranslateEvent(const SDL_Event& event, const EventContext& context, std::vector<WindowEvent>& out);

}  // namespace nw::sdl
