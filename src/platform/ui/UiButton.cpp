#include "platform/ui/UiButton.h"

#include <cstdlib>

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"

namespace nw {

bool UiButton::Click() {
    if (!interactable || !IsActiveAndEnabled()) return false;
    // NW_UI_TRACE=1: each click is a log line, what tests driving the real window wait for.
    if (const char* trace = std::getenv("NW_UI_TRACE"); trace && *trace == '1') Log("UiButton: " + Object()->Name() + " clicked");
    onClick.Invoke();
    return true;
}

Color UiButton::Tint() const {
    // The order is a priority: disabled wins over pressed, and pressed over highlighted, so a
    // button that is both held and hovered shows pressedColor.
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
    NW_FIELDS(type, onClick);
    NW_FIELDS(type, interactable);
    NW_FIELDS(type, cancel);
    NW_FIELDS(type, normalColor);
    NW_FIELDS(type, highlightedColor);
    NW_FIELDS(type, pressedColor);
    NW_FIELDS(type, disabledColor);
    NW_OPS(type, Click);
    NW_OPS(type, SetInteractable);
}

}  // namespace nw
