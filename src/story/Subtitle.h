#pragma once
// One spoken line at a time on the UI text beside it: the line fades in over
// 0.6 s, holds 3 s and fades out over 0.6 s; a new line cuts the current one
// off at once. Scene call lists pass the lines (NewSubtitle). The player's
// subtitle options (on/off, size, plate) hold every frame, so a change in the
// pause menu shows on the line already on screen.
#include <string>

#include "platform/core/Component.h"

namespace nw {

class UiText;
class UiImage;
class RectTransform;

class Subtitle : public Component {
public:
    static constexpr float kShown = 0.85f;  // alpha of a shown line
    static constexpr float kFade = 0.6f;    // seconds
    static constexpr float kHold = 3.0f;    // seconds

    Ref<UiText> tex;
    // An optional plate behind the text (an image on the parent) that follows the
    // text's alpha, so a line stays readable over bright and busy frames.
    Ref<UiImage> plate;
    float plateAlpha = 0.55f;  // the plate's alpha when the line is fully shown
    // Something held in view that the line must not cover, nor be covered by (the gun's ammo board,
    // drawn in the scene under the screen's text): while it is shown and reaches into the line's band,
    // the band (the plate, or the text without one) rises to clear it by clearMargin canvas pixels.
    Ref<SceneObject> keepClearOf;
    float keepClearHeight = 0.012f;  // world units: half the object's height, around its position
    float clearMargin = 10.0f;

    void Start() override;
    void Update() override;

    void NewSubtitle(std::string newtext);
    Routine NextSubtitle(std::string newtext);
    void UpdateText(std::string newtext);
    void ShowText();
    void HideText();
    void SetAlpha(float newA);
    Routine FadeTo(float aValue, float aTime);
    float Alpha() const;

private:
    void ApplyOptions();
    void KeepClear();
    RectTransform* BandRect() const;
    float baseBandY_ = 0;  // the band's scene position above its anchor, before any lift

    float baseFontSize_ = 0;  // the scene's size, before the size option
};

}  // namespace nw
