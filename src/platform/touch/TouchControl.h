#pragma once
// The base of the on-screen touch controls. A control sits at a point of the
// screen (anchor, a fraction of the screen, plus position in reference pixels)
// with a size in reference pixels; reference pixels scale with the screen's
// height (referenceHeight of them fill it), so the controls keep their share of
// the screen on any device. A finger that touches down inside the control
// captures it until that finger lifts, wherever the finger wanders meanwhile.
// The mouse stands in for a finger (the left button) while no finger is down.
#include <vector>

#include "platform/core/Component.h"
#include "platform/render/RenderFrame.h"

namespace nw {

class Input;

// A finger, or the mouse standing in for one, this frame.
struct TouchPointer {
    int id = 0;             // finger id; kMousePointer for the mouse
    Vec2 position;          // screen pixels, origin bottom-left
    Vec2 delta;             // screen pixels moved this frame
    bool began = false;     // touched down this frame
    bool ended = false;     // lifted this frame
    static constexpr int kMousePointer = -1;
};

std::vector<TouchPointer> CurrentPointers(const Input& input);

class TouchControl : public Component {
public:
    Vec2 anchor{0, 0};      // fraction of the screen, (0, 0) bottom-left
    Vec2 position{0, 0};    // reference pixels from the anchor to the control's centre
    Vec2 size{200, 200};    // reference pixels
    float referenceHeight = 720;  // reference pixels in the screen's height

    // Screen pixels per reference pixel.
    float ScaleFor(Vec2 screen) const;
    UiRect ScreenRect(Vec2 screen) const;
    bool Captured() const { return pointer_ != kNoPointer; }

    // Draw data, in screen pixels for a screen of this size.
    virtual void EmitUi(std::vector<UiElement>& out, Vec2 screen) const = 0;

    void Update() final;
    void OnDisable() override;

protected:
    // The capturing finger touched down (inside the control), is held (every
    // frame after, also the first), and lifted or went away.
    virtual void OnPress(const TouchPointer&, const UiRect&, float) {}
    virtual void OnHold(const TouchPointer&, const UiRect&, float) {}
    virtual void OnRelease() {}
    // Start of every frame's update, before any of the above.
    virtual void BeginFrame() {}

private:
    static constexpr int kNoPointer = -1000;
    int pointer_ = kNoPointer;
    std::vector<int> known_;  // pointers already down last frame
};

}  // namespace nw
