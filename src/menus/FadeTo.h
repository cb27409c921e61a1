#pragma once
// Fades the alpha of the sprite on its own object; driven only by call lists
// (a button, a trigger's events). The sprite keeps the colour it had at scene
// start; only the alpha changes. Fades step once per frame and stop short of
// the target (SetAlpha sets it exactly).
#include "platform/core/Component.h"

namespace nw {

class SpriteRenderer;

class FadeTo : public Component {
public:
    Ref<SpriteRenderer> spriteRen;
    Color origCol;  // the sprite's colour at scene start
    float maxAlpha = 1;
    float minAlpha = 0;
    float time = 1;  // seconds of setMaxAlpha and setMinAlpha

    void Start() override;

    Routine FadeToAlpha(float aValue, float aTime);
    Routine SetAlpha(float aValue);
    Routine setMaxAlpha();
    Routine setMinAlpha();
    // FadeToAlpha as call lists reach it: one argument, "arg": [alpha, seconds].
    Routine FadeToAlphaPair(Vec2 valueAndTime) { return FadeToAlpha(valueAndTime.x, valueAndTime.y); }
};

}  // namespace nw
