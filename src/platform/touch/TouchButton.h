#pragma once
// An on-screen button with press and release events (run, action): onPress
// runs when a finger touches down on it, onRelease when that finger lifts
// (wherever it is by then) or the button is hidden under it. Optionally it
// holds a key of the input facade down meanwhile (from the next frame).
#include <string>

#include "platform/core/CallList.h"
#include "platform/core/KeyCode.h"
#include "platform/touch/TouchControl.h"

namespace nw {

class TouchButton : public TouchControl {
public:
    CallList onPress;
    CallList onRelease;
    KeyCode key = KeyCode::None;
    std::string label;
    float fontSize = 28;  // reference pixels per em
    Color color{1, 1, 1, 0.35f};
    Color pressedColor{1, 1, 1, 0.7f};
    Color labelColor{1, 1, 1, 0.9f};
    TextureRef sprite{"circle"};

    bool Held() const { return held_; }

    void EmitUi(std::vector<UiElement>& out, Vec2 screen) const override;

protected:
    void OnPress(const TouchPointer& pointer, const UiRect& rect, float scale) override;
    void OnRelease() override;

private:
    void PushKey(bool down);
    bool held_ = false;
};

}  // namespace nw
