#include "platform/ui/UiButton.h"

namespace nw {

bool UiButton::Click() {
    if (!interactable || !IsActiveAndEnabled()) return false;
    onClick.Invoke();
    return true;
}

Color UiButton::Tint() const {
    if (!interactable) return disabledColor;
    if (pressed_) return pressedColor;
    if (highlighted_) return highlightedColor;
    return normalColor;
}

void UiButton::OnDisable() {
    // A hidden panel must not come back showing a stale press.
    highlighted_ = false;
    pressed_ = false;
}

NW_COMPONENT(UiButton) {
    type.Field("onClick", &UiButton::onClick);
    type.Field("interactable", &UiButton::interactable);
    type.Field("normalColor", &UiButton::normalColor);
    type.Field("highlightedColor", &UiButton::highlightedColor);
    type.Field("pressedColor", &UiButton::pressedColor);
    type.Field("disabledColor", &UiButton::disabledColor);
    type.Op("Click", &UiButton::Click);
    type.Op("SetInteractable", &UiButton::SetInteractable);
}

}  // namespace nw
