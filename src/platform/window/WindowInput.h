#pragma once
// Feeds the window's events into the input facade: keys by name (Escape is a
// key like any other), mouse buttons as Mouse0..2, the pointer as a
// normalised position, fingers as touches, gamepad buttons as
// JoystickButtonN keys and its sticks as named axes. While mouse look is on
// (the pointer captured), mouse motion also turns the view, and so does a
// tracked head, by exactly its own turn: the player's look sensitivity and
// inverted pitch are for hands, not for a head the view must stay fixed to.
//
// Keys still held when the window loses focus, and pad buttons of a pad that
// goes away, are released, so nothing stays stuck down.
#include <set>

#include "platform/core/Input.h"
#include "platform/window/Window.h"

namespace nw {

class WindowInput {
public:
    bool mouseLook = false;
    float lookDegreesPerPixel = 0.15f;  // view turn per pixel of mouse motion

    // The drawable size in pixels, to normalise pointer positions; also handed to the input facade.
    void SetViewSize(int width, int height, Input& input);
    void Feed(const WindowEvent& event, Input& input);

private:
    void Key(KeyCode key, bool down, bool mouse, Input& input);

    int width_ = 1280, height_ = 720;
    std::set<KeyCode> held_;
};

}  // namespace nw
