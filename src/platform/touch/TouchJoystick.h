#pragma once
// The on-screen movement stick. A finger that touches down inside the base
// drags the knob; the stick's value is the knob's offset from the base's centre
// divided by the travel radius, held inside the unit circle (so each axis is
// -1..1). Every frame the finger is down the value is reported through onMove
// (a joystick held still keeps reporting, so a reader that clears its copy each
// frame keeps moving); on release the value goes back to zero and is reported
// once more. Optionally the value is also written to two named input axes.
#include <string>

#include "platform/core/CallList.h"
#include "platform/touch/TouchControl.h"

namespace nw {

class TouchJoystick : public TouchControl {
public:
    CallList onMove{ArgKind::Vec2};  // passes the stick value
    std::string horizontalAxis;  // input axis names for the value; empty: none
    std::string verticalAxis;
    float radius = 0;            // reference pixels of knob travel; 0: half the base's smaller side
    float deadZone = 0;          // values shorter than this read as zero (0..1)
    Color baseColor{1, 1, 1, 0.25f};
    Color knobColor{1, 1, 1, 0.6f};
    float knobSize = 0.45f;      // knob diameter as a share of the base's smaller side
    TextureRef baseSprite{"ring"};
    TextureRef knobSprite{"circle"};

    Vec2 Value() const { return value_; }
    float TravelRadius() const;  // reference pixels

    void EmitUi(std::vector<UiElement>& out, Vec2 screen) const override;

protected:
    void OnHold(const TouchPointer& pointer, const UiRect& rect, float scale) override;
    void OnRelease() override;

private:
    void Report(Vec2 value);
    Vec2 value_;
};

}  // namespace nw
