#pragma once
// A clickable rect. On a screen-space canvas the UiInputSystem presses it with
// the mouse or a finger and runs onClick when the press is released inside the
// same button; world-space buttons are clicked by the game's own aiming
// through Click(). It tints the UiImage on its own object by state.
#include "platform/core/CallList.h"
#include "platform/core/Component.h"

namespace nw {

class UiButton : public Component {
public:
    CallList onClick;
    bool interactable = true;
    bool cancel = false;  // the panel's way back: a gamepad's B (or Backspace) presses it
    Color normalColor = Color::White();
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1.0f};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    // Runs onClick when the button is interactable and active; false otherwise.
    bool Click();
    void SetInteractable(bool value) { interactable = value; }

    // Pointer state, kept by the pointer system (or by aiming code for world buttons).
    void SetHighlighted(bool value) { highlighted_ = value; }
    void SetPressed(bool value) { pressed_ = value; }
    bool Highlighted() const { return highlighted_; }
    bool Pressed() const { return pressed_; }
    // The tint for the image on this object in the current state.
    Color Tint() const;

    void OnDisable() override;

private:
    bool highlighted_ = false;
    bool pressed_ = false;
};

}  // namespace nw
