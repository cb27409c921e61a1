/*
 * Turns finger movement into yaw and pitch degrees. BeginFrame clears look_, then OnHold stores
 * the frame's turn, applies it through Turn and reports it to onLook, so LookDelta is zero in a
 * frame without a drag.
 */
#include "platform/touch/TouchLookPad.h"

#include "platform/core/SceneObject.h"
#include "platform/core/World.h"

namespace nw {

void TouchLookPad::OnHold(const TouchPointer& pointer, const UiRect&, float scale) {
    if (pointer.began) return;  // the touch-down itself turns nothing
    const Vec2 pixels = scale > 0 ? pointer.delta / scale : pointer.delta;  // reference pixels
    // At scale 2 and 0.2 degrees per pixel, a move of (20, 10) screen pixels is (10, 5) reference
    // pixels and gives (2, -1): right and up.
    const Vec2 degrees{pixels.x * degreesPerPixel, (invertY ? pixels.y : -pixels.y) * degreesPerPixel};
    if (degrees.x == 0 && degrees.y == 0) return;
    look_ = degrees;
    Turn(degrees);
    onLook.Invoke(degrees);
}

void TouchLookPad::Turn(Vec2 degrees) {
    SceneObject* yaw = yawTarget.Get();
    SceneObject* pitch = pitchTarget.Get();
    if (!yaw && !pitch) {
        InputEvent e;
        e.kind = InputEvent::Kind::Look;
        e.vec = degrees;
        GetWorld().GetInput().Push(e);
        return;
    }
    if (yaw) yaw->transform.Rotate({0, degrees.x, 0}, Space::World);
    if (pitch) {
        Vec3 e = pitch->transform.LocalEulerAngles();
        // An angle of 350 must count as -10 before clamping; taken as it is, it would jump to
        // maxPitch.
        const float current = mathf::DeltaAngle(0.0f, e.x);  // (-180, 180]
        e.x = mathf::Clamp(current + degrees.y, minPitch, maxPitch);
        pitch->transform.SetLocalEulerAngles(e);
    }
}

void TouchLookPad::EmitUi(std::vector<UiElement>& out, Vec2 screen) const {
    // An invisible pad still takes touches: Update does not look at the colour.
    if (color.a <= 0) return;
    UiElement e;
    e.kind = sprite.Empty() ? UiElement::Kind::Rect : UiElement::Kind::Image;
    e.rect = ScreenRect(screen);
    e.color = color;
    e.texture = sprite.name;
    out.push_back(e);
}

NW_COMPONENT(TouchLookPad) {
    type.Base<TouchControl>();
    NW_FIELDS(type, degreesPerPixel);  // degrees per reference pixel
    NW_FIELDS(type, invertY);
    NW_FIELDS(type, yawTarget);
    NW_FIELDS(type, pitchTarget);
    NW_FIELDS(type, minPitch);  // degrees
    NW_FIELDS(type, maxPitch);
    NW_FIELDS(type, onLook);
    NW_FIELDS(type, color);
    NW_FIELDS(type, sprite);
}

}  // namespace nw
