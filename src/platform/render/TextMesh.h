#pragma once
// Text standing in the world at its object (the ammunition counter, labels of
// world-space menus). It reads along the object's +x with +y up, seen from -z
// like a quad; the alignment says where the object's position sits in the text.
#include <string>

#include "platform/render/RenderComponent.h"

namespace nw {

class TextMesh : public RenderComponent {
public:
    std::string text;              // UTF-8; '\n' breaks lines
    float size = 0.1f;             // metres per em, times the object's y scale
    Color color = Color::White();  // alpha fades it
    HAlign alignment = HAlign::Center;
    VAlign verticalAlignment = VAlign::Middle;
    bool billboard = false;
    bool depthTest = true;
    bool fog = true;

    void SetText(std::string value) { text = std::move(value); }
    const std::string& GetText() const { return text; }
    void SetColor(Color c) { color = c; }
    Color GetColor() const { return color; }

    void Collect(FrameContext& context) const override;
};

}  // namespace nw
