#pragma once
// A line or block of text on a canvas. Turning it off (the component's enabled
// flag) or giving it a fully transparent colour hides it.
#include <string>

#include "platform/core/Component.h"
#include "platform/ui/UiTypes.h"

namespace nw {

class UiText : public Component {
public:
    std::string text;
    Color color = Color::White();  // alpha fades the text
    float fontSize = 24;           // canvas pixels per em
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool wrap = true;              // break lines at the rect's width

    void SetText(std::string value) { text = std::move(value); }
    void SetAlpha(float alpha) { color.a = alpha; }
};

}  // namespace nw
