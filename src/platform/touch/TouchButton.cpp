/*
 * Turns the capture events of TouchControl into calls, an optional key and a pressed look. The
 * base's Update calls OnPress and OnRelease; both set held_, push the key and then invoke their
 * call list. EmitUi reads held_ to pick the colour.
 */
#include "platform/touch/TouchButton.h"

#include "platform/core/World.h"

namespace nw {

void TouchButton::OnPress(const TouchPointer&, const UiRect&, float) {
    held_ = true;
    PushKey(true);
    onPress.Invoke();
}

// Also reached through OnDisable, so hiding a held button still sends the key's up event.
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
    // The label goes out after the background so that it follows it in the draw data.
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
    NW_FIELDS(type, onPress);
    NW_FIELDS(type, onRelease);
    NW_FIELDS(type, key);
    NW_FIELDS(type, label);
    NW_FIELDS(type, fontSize);  // reference pixels per em
    NW_FIELDS(type, color);
    NW_FIELDS(type, pressedColor);
    NW_FIELDS(type, labelColor);
    NW_FIELDS(type, sprite);
}

}  // namespace nw
