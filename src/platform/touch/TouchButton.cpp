#include "platform/touch/TouchButton.h"

#include "platform/core/World.h"

namespace nw {

void TouchButton::OnPress(const TouchPointer&, const UiRect&, float) {
    held_ = true;
    PushKey(true);
    onPress.Invoke();
}

void TouchButton::OnRelease() {
    held_ = false;
    PushKey(false);
    onRelease.Invoke();
}

void TouchButton::PushKey(bool down) {
    if (key == KeyCode::None) return;
    InputEvent e;
    e.kind = InputEvent::Kind::Key;
    e.key = key;
    e.down = down;
    GetWorld().GetInput().Push(e);
}

void TouchButton::EmitUi(std::vector<UiElement>& out, Vec2 screen) const {
    const UiRect rect = ScreenRect(screen);
    UiElement b;
    b.kind = sprite.Empty() ? UiElement::Kind::Rect : UiElement::Kind::Image;
    b.rect = rect;
    b.color = held_ ? pressedColor : color;
    b.texture = sprite.name;
    out.push_back(b);
    if (label.empty()) return;
    UiElement t;
    t.kind = UiElement::Kind::Text;
    t.rect = rect;
    t.text = label;
    t.fontSize = fontSize * ScaleFor(screen);
    t.color = labelColor;
    out.push_back(t);
}

NW_COMPONENT(TouchButton) {
    type.Base<TouchControl>();
    type.Field("onPress", &TouchButton::onPress);
    type.Field("onRelease", &TouchButton::onRelease);
    type.Field("key", &TouchButton::key);
    type.Field("label", &TouchButton::label);
    type.Field("fontSize", &TouchButton::fontSize);  // reference pixels per em
    type.Field("color", &TouchButton::color);
    type.Field("pressedColor", &TouchButton::pressedColor);
    type.Field("labelColor", &TouchButton::labelColor);
    type.Field("sprite", &TouchButton::sprite);
}

}  // namespace nw
