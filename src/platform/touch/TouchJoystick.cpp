/*
 * Converts the capturing finger's position into a stick value and passes it on. OnHold computes
 * the value, OnRelease supplies zero, and both go through Report, which stores it in value_,
 * invokes onMove and updates the input axes. EmitUi places the knob from value_.
 */
#include "platform/touch/TouchJoystick.h"

#include <algorithm>

#include "platform/core/World.h"

namespace nw {

float TouchJoystick::TravelRadius() const { return radius > 0 ? radius : std::min(size.x, size.y) * 0.5f; }

void TouchJoystick::OnHold(const TouchPointer& pointer, const UiRect& rect, float scale) {
    const Vec2 centre{rect.x + rect.width * 0.5f, rect.y + rect.height * 0.5f};
    const float travel = TravelRadius() * scale;  // screen pixels
    // With size 200 x 200, radius 0 and scale 2, travel is 100 * 2 = 200 pixels. A finger 100
    // pixels right of the centre gives (0.5, 0); one 300 pixels right gives 1.5, cut back to (1,
    // 0).
    Vec2 v = travel > 0 ? (pointer.position - centre) / travel : Vec2{};
    if (v.SqrMagnitude() > 1.0f) v = v.Normalized();
    if (v.Magnitude() < deadZone) v = {};
    Report(v);
}

void TouchJoystick::OnRelease() { Report({}); }

void TouchJoystick::Report(Vec2 value) {
    // Compared before value_ is overwritten. onMove runs on every report, but the axes are pushed
    // only on a change, both together even if one component moved.
    const bool changed = !(value == value_);
    value_ = value;
    onMove.Invoke(value);
    if (!changed) return;
    // Axis values persist in the input facade until changed; they apply from the next frame.
    Input& input = GetWorld().GetInput();
    auto push = [&input](const std::string& axis, float v) {
        if (axis.empty()) return;
        InputEvent e;
        e.kind = InputEvent::Kind::Axis;
        e.axis = axis;
        e.value = v;
        input.Push(e);
    };
    push(horizontalAxis, value.x);
    push(verticalAxis, value.y);
}

void TouchJoystick::EmitUi(std::vector<UiElement>& out, Vec2 screen) const {
    const UiRect base = ScreenRect(screen);
    const float scale = ScaleFor(screen);
    UiElement b;
    b.kind = baseSprite.Empty() ? UiElement::Kind::Rect : UiElement::Kind::Image;
    b.rect = base;
    b.color = baseColor;
    b.texture = baseSprite.name;
    out.push_back(b);

    const float knob = std::min(size.x, size.y) * knobSize * scale;
    // Uses the same travel as OnHold, so the knob sits under the finger until the value is clamped
    // or falls in the dead zone.
    const Vec2 centre = Vec2{base.x + base.width * 0.5f, base.y + base.height * 0.5f} + value_ * (TravelRadius() * scale);
    UiElement k;
    k.kind = knobSprite.Empty() ? UiElement::Kind::Rect : UiElement::Kind::Image;
    k.rect = {centre.x - knob * 0.5f, centre.y - knob * 0.5f, knob, knob};
    k.color = knobColor;
    k.texture = knobSprite.name;
    out.push_back(k);
}

NW_COMPONENT(TouchJoystick) {
    type.Base<TouchControl>();
    NW_FIELDS(type, onMove);
    NW_FIELDS(type, horizontalAxis);
    NW_FIELDS(type, verticalAxis);
    NW_FIELDS(type, radius);  // reference pixels
    NW_FIELDS(type, deadZone);
    NW_FIELDS(type, baseColor);
    NW_FIELDS(type, knobColor);
    NW_FIELDS(type, knobSize);
    NW_FIELDS(type, baseSprite);
    NW_FIELDS(type, knobSprite);
}

}  // namespace nw
