/*
 * Translates one SDL event at a time into neutral WindowEvents, appended to the caller's vector.
 * TranslateEvent switches on the event type, gets key, pad and mouse button numbers from the
 * lookup functions above it, and drops an event whose lookup finds nothing. Positions and sizes
 * depend on the EventContext passed in, so the caller must hand over current window and drawable
 * sizes with each event. No state is kept between calls: what is held down is for the receiver to
 * track. One SDL event gives at most two events, and only left stick motion gives two.
 */
#include "platform/window/SdlEvents.h"
#include "platform/window/KeyNames.h"

#include <SDL.h>

#include <array>
#include <cmath>
#include <string>

namespace nw::sdl {

namespace {

using keynames::kButtons;
using keynames::kDigits;
using keynames::kFunctionKeys;
using keynames::kLetters;

struct ScancodeName {
    SDL_Scancode code;
    std::string_view name;
};

// Keys outside the letter, digit and function key runs, searched in order by KeyNameForScancode.
// Several codes may share a name, as both Enter keys do, but a code should appear once, since the
// first match wins. The array size has to grow with the list.
constexpr std::array<ScancodeName, 17> kNamedKeys{{
    {SDL_SCANCODE_SPACE, "Space"},       {SDL_SCANCODE_RETURN, "Return"},      {SDL_SCANCODE_KP_ENTER, "Return"},
    {SDL_SCANCODE_ESCAPE, "Escape"},     {SDL_SCANCODE_TAB, "Tab"},            {SDL_SCANCODE_BACKSPACE, "Backspace"},
    {SDL_SCANCODE_LSHIFT, "LeftShift"},  {SDL_SCANCODE_RSHIFT, "RightShift"},  {SDL_SCANCODE_LCTRL, "LeftControl"},
    {SDL_SCANCODE_RCTRL, "RightControl"}, {SDL_SCANCODE_LALT, "LeftAlt"},      {SDL_SCANCODE_RALT, "RightAlt"},
    {SDL_SCANCODE_UP, "UpArrow"},        {SDL_SCANCODE_DOWN, "DownArrow"},     {SDL_SCANCODE_LEFT, "LeftArrow"},
    {SDL_SCANCODE_RIGHT, "RightArrow"},  {SDL_SCANCODE_AC_BACK, "Escape"},  // a phone's back key
}};


// A Sint16 runs from -32768 to 32767, so each side is divided by its own extreme: both ends then
// land exactly on -1 and 1, and 0 stays 0.
float AxisValue(Sint16 raw) { return raw < 0 ? static_cast<float>(raw) / 32768.0f : static_cast<float>(raw) / 32767.0f; }

// Zero inside the dead zone, then rescaled so the stick still reaches 1.
float DeadZone(float v) {
    const float a = std::fabs(v);
    if (a < kStickDeadZone) return 0.0f;
    // Stretches what lies beyond the dead zone over the whole range, so the value grows from 0 at
    // the edge instead of jumping to 0.15. For v = -0.575, (0.575 - 0.15) / 0.85 = 0.5, and
    // copysign returns -0.5.
    const float scaled = (a - kStickDeadZone) / (1.0f - kStickDeadZone);
    return std::copysign(scaled > 1.0f ? 1.0f : scaled, v);
}

// SDL counts left, middle, right, while WindowEvent wants left, right, middle, so the last two
// swap places. Extra buttons give -1, which makes TranslateEvent drop the event.
int MouseButtonIndex(Uint8 sdlButton) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT: return 0;
        case SDL_BUTTON_RIGHT: return 1;
        case SDL_BUTTON_MIDDLE: return 2;
        default: return -1;
    }
}
}  // namespace

// The returned view points into constant tables that live as long as the program, so callers may
// keep it without copying.
std::string_view KeyNameForScancode(int scancode) {
    // SDL numbers A to Z without gaps, so the distance from A is the index into kLetters. The
    // function keys F1 to F12 below rely on the same thing.
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) {
        return kLetters[static_cast<std::size_t>(scancode - SDL_SCANCODE_A)];
    }
    // SDL orders the digit row 1..9, 0.
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9) {
        // The + 1 skips "Alpha0" at the front of the table: SDL_SCANCODE_5 is 4 past
        // SDL_SCANCODE_1, giving index 5 and "Alpha5".
        return kDigits[static_cast<std::size_t>(scancode - SDL_SCANCODE_1 + 1)];
    }
    if (scancode == SDL_SCANCODE_0) return kDigits[0];
    if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12) {
        return kFunctionKeys[static_cast<std::size_t>(scancode - SDL_SCANCODE_F1)];
    }
    for (const auto& k : kNamedKeys) {
        if (k.code == scancode) return k.name;
    }
    return {};
}

std::string_view GamepadButtonName(int sdlButton) {
    // The mapping is spelt out because SDL's own button order differs: the left shoulder is 9 in
    // SDL but becomes 4 here. An index must stay below the 20 entries of kButtons; -1 means no
    // name.
    int index = -1;
    switch (sdlButton) {
        case SDL_CONTROLLER_BUTTON_A: index = 0; break;
        case SDL_CONTROLLER_BUTTON_B: index = 1; break;
        case SDL_CONTROLLER_BUTTON_X: index = 2; break;
        case SDL_CONTROLLER_BUTTON_Y: index = 3; break;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: index = 4; break;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: index = 5; break;
        case SDL_CONTROLLER_BUTTON_BACK: index = 6; break;
        case SDL_CONTROLLER_BUTTON_START: index = 7; break;
        case SDL_CONTROLLER_BUTTON_LEFTSTICK: index = 8; break;
        case SDL_CONTROLLER_BUTTON_RIGHTSTICK: index = 9; break;
        case SDL_CONTROLLER_BUTTON_GUIDE: index = 10; break;
        case SDL_CONTROLLER_BUTTON_DPAD_UP: index = 11; break;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: index = 12; break;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: index = 13; break;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: index = 14; break;
        case SDL_CONTROLLER_BUTTON_MISC1: index = 15; break;
        case SDL_CONTROLLER_BUTTON_PADDLE1: index = 16; break;
        case SDL_CONTROLLER_BUTTON_PADDLE2: index = 17; break;
        case SDL_CONTROLLER_BUTTON_PADDLE3: index = 18; break;
        case SDL_CONTROLLER_BUTTON_PADDLE4: index = 19; break;
        default: break;
    }
    return index < 0 ? std::string_view{} : kButtons[static_cast<std::size_t>(index)];
}

void TranslateEvent(const SDL_Event& e, const EventContext& ctx, std::vector<WindowEvent>& out) {
    // Pixels per window point, which is more than 1 on high-density displays. A window size of
    // zero is replaced by 1 so the division stays defined.
    const float sx = static_cast<float>(ctx.drawableWidth) / static_cast<float>(ctx.windowWidth > 0 ? ctx.windowWidth : 1);
    const float sy = static_cast<float>(ctx.drawableHeight) / static_cast<float>(ctx.windowHeight > 0 ? ctx.windowHeight : 1);
    // Scales to pixels and turns y upside down, as SDL measures from the top. With a 600 point
    // high window and 1200 drawable pixels, sy is 2 and y = 100 becomes 1200 - 200 = 1000.
    const auto toPixels = [&](int x, int y) {
        return Vec2(static_cast<float>(x) * sx, static_cast<float>(ctx.drawableHeight) - static_cast<float>(y) * sy);
    };
    // Starts from the defaults; each case sets only the fields its kind uses, and the rest keep
    // those defaults.
    WindowEvent ev;
    switch (e.type) {
        case SDL_QUIT:
            ev.kind = WindowEvent::Kind::Quit;
            out.push_back(ev);
            return;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const std::string_view name = KeyNameForScancode(e.key.keysym.scancode);
            if (name.empty()) return;
            ev.kind = e.type == SDL_KEYDOWN ? WindowEvent::Kind::KeyDown : WindowEvent::Kind::KeyUp;
            ev.name = std::string(name);
            ev.repeat = e.key.repeat != 0;
            out.push_back(ev);
            return;
        }
        case SDL_MOUSEMOTION:
            // A finger also arrives as a fake mouse; the finger events carry it already.
            if (e.motion.which == SDL_TOUCH_MOUSEID) return;
            ev.kind = WindowEvent::Kind::MouseMove;
            ev.position = toPixels(e.motion.x, e.motion.y);
            // A movement has no origin, so y only changes sign here, without the offset from the
            // drawable height that a position needs.
            ev.delta = {static_cast<float>(e.motion.xrel) * sx, -static_cast<float>(e.motion.yrel) * sy};
            out.push_back(ev);
            return;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // Clicks made up from touches are dropped for the same reason as motion, or one tap
            // would count as both a finger and a mouse press.
            if (e.button.which == SDL_TOUCH_MOUSEID) return;
            const int b = MouseButtonIndex(e.button.button);
            if (b < 0) return;
            ev.kind = e.type == SDL_MOUSEBUTTONDOWN ? WindowEvent::Kind::MouseButtonDown : WindowEvent::Kind::MouseButtonUp;
            ev.button = b;
            ev.position = toPixels(e.button.x, e.button.y);
            out.push_back(ev);
            return;
        }
        case SDL_MOUSEWHEEL: {
            if (e.wheel.which == SDL_TOUCH_MOUSEID) return;
            // With a flipped ("natural") wheel SDL reports both values negated; multiplying by -1
            // restores the usual direction. The precise values keep the fractions of a step that
            // smooth wheels and trackpads send.
            const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
            ev.kind = WindowEvent::Kind::MouseWheel;
            ev.delta = {e.wheel.preciseX * flip, e.wheel.preciseY * flip};
            out.push_back(ev);
            return;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            ev.kind = e.type == SDL_FINGERDOWN   ? WindowEvent::Kind::FingerDown
                      : e.type == SDL_FINGERUP ? WindowEvent::Kind::FingerUp
                                               : WindowEvent::Kind::FingerMove;
            ev.id = static_cast<std::int64_t>(e.tfinger.fingerId);
            // SDL gives fingers as fractions of the window already, so toPixels is not used; only
            // y is flipped, so 0.25 from the top becomes 0.75 from the bottom.
            ev.position = {e.tfinger.x, 1.0f - e.tfinger.y};
            ev.delta = {e.tfinger.dx, -e.tfinger.dy};
            ev.value = e.tfinger.pressure;
            out.push_back(ev);
            return;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            const std::string_view name = GamepadButtonName(e.cbutton.button);
            if (name.empty()) return;
            ev.kind = e.type == SDL_CONTROLLERBUTTONDOWN ? WindowEvent::Kind::GamepadButtonDown
                                                         : WindowEvent::Kind::GamepadButtonUp;
            ev.name = std::string(name);
            ev.id = e.cbutton.which;
            out.push_back(ev);
            return;
        }
        case SDL_CONTROLLERAXISMOTION: {
            const auto axis = static_cast<SDL_GameControllerAxis>(e.caxis.axis);
            const char* raw = SDL_GameControllerGetStringForAxis(axis);
            // SDL has no string for an axis it does not know, and building a std::string from null
            // is undefined, so such an axis is dropped.
            if (raw == nullptr) return;
            ev.kind = WindowEvent::Kind::GamepadAxis;
            ev.id = e.caxis.which;
            ev.name = raw;
            ev.value = AxisValue(e.caxis.value);
            // The raw axis goes out first, without a dead zone and with SDL's sign. push_back
            // copies ev, so it can then be altered for the second event while keeping the pad's
            // id.
            out.push_back(ev);
            if (axis == SDL_CONTROLLER_AXIS_LEFTX || axis == SDL_CONTROLLER_AXIS_LEFTY) {
                // SDL's stick y grows downwards; the game's "Vertical" is up positive.
                ev.name = axis == SDL_CONTROLLER_AXIS_LEFTX ? "Horizontal" : "Vertical";
                // The sign is changed before the dead zone is applied. A stick pushed fully up
                // reads -32768, so "lefty" carries -1 and "Vertical" carries DeadZone(1) = 1.
                ev.value = DeadZone(axis == SDL_CONTROLLER_AXIS_LEFTX ? ev.value : -ev.value);
                out.push_back(ev);
            }
            return;
        }
        // The id means different things in the two device events: an index into the attached
        // devices here, an instance id on removal. They must not be compared with each other.
        case SDL_CONTROLLERDEVICEADDED:
            ev.kind = WindowEvent::Kind::GamepadAdded;
            ev.id = e.cdevice.which;  // the device index; the window opens it
            out.push_back(ev);
            return;
        case SDL_CONTROLLERDEVICEREMOVED:
            ev.kind = WindowEvent::Kind::GamepadRemoved;
            ev.id = e.cdevice.which;  // the instance id
            out.push_back(ev);
            return;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_FOCUS_GAINED: ev.kind = WindowEvent::Kind::FocusGained; break;
                case SDL_WINDOWEVENT_FOCUS_LOST: ev.kind = WindowEvent::Kind::FocusLost; break;
                case SDL_WINDOWEVENT_MINIMIZED: ev.kind = WindowEvent::Kind::Minimized; break;
                case SDL_WINDOWEVENT_RESTORED: ev.kind = WindowEvent::Kind::Restored; break;
                // The size comes from the context because the event's own numbers are in window
                // points, not pixels. The context must therefore already hold the new drawable
                // size when this event is translated.
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    ev.kind = WindowEvent::Kind::Resized;
                    ev.width = ctx.drawableWidth;
                    ev.height = ctx.drawableHeight;
                    break;
                // Returns rather than breaks, so that an ignored window event does not reach the
                // push below with ev still at its default kind, Quit.
                default: return;
            }
            out.push_back(ev);
            return;
        default: return;
    }
}

}  // namespace nw::sdl
