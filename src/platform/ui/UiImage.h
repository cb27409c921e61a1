#pragma once
// A filled rect on a canvas: plain colour, or a named texture tinted by it
// ("circle", "ring", "glow", a registered image...). Full-screen overlays are
// images stretched over the canvas whose alpha scripts fade.
#include "platform/core/Component.h"
#include "platform/core/FieldCodec.h"

namespace nw {

class UiImage : public Component {
public:
    Color color = Color::White();  // alpha fades the image
    TextureRef sprite;               // empty: a plain rect

    void SetAlpha(float alpha) { color.a = alpha; }
};

}  // namespace nw
