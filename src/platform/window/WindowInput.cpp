/*
 * Turns WindowEvents into InputEvents and pushes them to the Input passed with each call. Feed
 * picks the conversion by kind; keys, mouse buttons and pad buttons go through Key, which also
 * records in held_ what is down. That set is what lets a lost focus or a removed pad release keys
 * whose own release may not arrive. Pointer positions are divided by the size last accepted by
 * SetViewSize, which Resized events also update.
 */
#include "platform/window/WindowInput.h"

#include <string>

namespace nw {

void WindowInput::SetViewSize(int width, int height, Input& input) {
    // The last good size is kept, since MouseMove divides by it.
    if (width <= 0 || height <= 0) return;  // a minimised window reports zero
    width_ = width;
    height_ = height;
    input.SetScreenSize(width, height);
}

// Pushes the event and keeps held_ in step with it. Any new source of key presses should go
// through here, or its keys would be missed when focus is lost.
void WindowInput::Key(KeyCode key, bool down, bool mouse, Input& input) {
    if (key == KeyCode::None) return;
    InputEvent e;
    e.kind = mouse ? InputEvent::Kind::MouseButton : InputEvent::Kind::Key;
    e.key = key;
    e.down = down;
    input.Push(e);
    if (down) held_.insert(key);
    else held_.erase(key);
}

void WindowInput::Feed(const WindowEvent& ev, Input& input) {
    using K = WindowEvent::Kind;
    switch (ev.kind) {
        case K::KeyDown:
        case K::KeyUp: {
            if (ev.repeat) return;  // a held key is already down
            if (auto key = KeyCodeFromName(ev.name)) Key(*key, ev.kind == K::KeyDown, false, input);
            return;
        }
        case K::MouseButtonDown:
        case K::MouseButtonUp: {
            static constexpr KeyCode kButtons[] = {KeyCode::Mouse0, KeyCode::Mouse1, KeyCode::Mouse2};
            // Must come before the lookup, as it keeps the index within kButtons.
            if (ev.button < 0 || ev.button > 2) return;
            Key(kButtons[ev.button], ev.kind == K::MouseButtonDown, true, input);
            return;
        }
        case K::MouseMove: {
            InputEvent e;
            e.kind = InputEvent::Kind::MouseMove;
            // Gives fractions of the view with y still up: x = 640 in a view 1280 wide becomes
            // 0.5.
            e.vec = {ev.position.x / static_cast<float>(width_), ev.position.y / static_cast<float>(height_)};
            input.Push(e);
            // The look event comes on top of the position. At 0.15 degrees per pixel, a move of 10
            // right and 4 up gives (1.5, -0.6).
            if (mouseLook && (ev.delta.x != 0.0f || ev.delta.y != 0.0f)) {
                InputEvent look;
                look.kind = InputEvent::Kind::Look;
                // Mouse y is up; a positive pitch looks down.
                look.vec = {ev.delta.x * lookDegreesPerPixel, -ev.delta.y * lookDegreesPerPixel};
                input.Push(look);
            }
            return;
        }
        case K::HeadTurn: {
            if (!mouseLook || (ev.delta.x == 0.0f && ev.delta.y == 0.0f)) return;
            InputEvent look;
            look.kind = InputEvent::Kind::Look;
            // The turn is already in degrees, so lookDegreesPerPixel plays no part; y changes sign
            // as it does for the mouse.
            look.vec = input.LookInputFor({ev.delta.x, -ev.delta.y});
            input.Push(look);
            return;
        }
        case K::FingerDown:
        case K::FingerMove:
        case K::FingerUp: {
            InputEvent e;
            e.kind = InputEvent::Kind::Touch;
            // The mask keeps the low 31 bits, so the 64-bit id fits an int and is never negative.
            e.finger = static_cast<int>(ev.id & 0x7fffffff);
            e.vec = ev.position;
            e.phase = ev.kind == K::FingerDown ? TouchPhase::Began
                      : ev.kind == K::FingerUp ? TouchPhase::Ended
                                               : TouchPhase::Moved;
            input.Push(e);
            return;
        }
        case K::GamepadButtonDown:
        case K::GamepadButtonUp:
            if (auto key = KeyCodeFromName(ev.name)) Key(*key, ev.kind == K::GamepadButtonDown, false, input);
            return;
        case K::GamepadAxis: {
            InputEvent e;
            e.kind = InputEvent::Kind::Axis;
            e.axis = ev.name;
            e.value = ev.value;
            input.Push(e);
            return;
        }
        case K::GamepadAdded: {
            InputEvent e;
            e.kind = InputEvent::Kind::Gamepad;
            e.down = true;
            input.Push(e);
            return;
        }
        case K::GamepadRemoved: {
            // Only buttons recorded as down are released, so no release is sent for one that was
            // not pressed.
            for (int i = 0; i < 20; ++i)
                if (auto key = KeyCodeFromName("JoystickButton" + std::to_string(i)); key && held_.count(*key))
                    Key(*key, false, false, input);
            // An axis holds a level rather than a press, so each one is set to zero; a pad that is
            // gone sends no motion to bring it back to rest.
            for (const char* axis : {"Horizontal", "Vertical", "leftx", "lefty", "rightx", "righty", "lefttrigger", "righttrigger"}) {
                InputEvent e;
                e.kind = InputEvent::Kind::Axis;
                e.axis = axis;
                e.value = 0;
                input.Push(e);
            }
            InputEvent gone;
            gone.kind = InputEvent::Kind::Gamepad;
            gone.down = false;
            input.Push(gone);
            return;
        }
        case K::FocusLost: {
            // Key erases from held_, which would invalidate the iterator of a loop running over
            // the set itself, so the loop walks a copy.
            const std::set<KeyCode> held = held_;
            // held_ stores only the key codes, so whether one is a mouse button is worked out
            // again from the code.
            for (KeyCode key : held)
                Key(key, false, key == KeyCode::Mouse0 || key == KeyCode::Mouse1 || key == KeyCode::Mouse2, input);
            return;
        }
        case K::Resized: SetViewSize(ev.width, ev.height, input); return;
        default: return;  // wheel, focus gained, minimise and quit are the loop's business
    }
}

}  // namespace nw
