#pragma once
// Hints: the small icon over an interactable (shown while the player is near,
// hidden while the object is aimed at: the reticle speaks for it then, and in
// a fight) and the
// name label under the reticle.
#include <string>

#include "platform/core/Component.h"

namespace nw {

class SpriteRenderer;
class UiText;

class InteractionHint : public Component {
public:
    Ref<SceneObject> _Icon;  // the child "Icon"
    bool _Active = false;    // the icon is shown; the scene value is the state at start
    Ref<SpriteRenderer> _IconRenderer;
    Color _OriginalIconColor = Color::White();
    Vec3 _OriginalIconScale{1, 1, 1};
    bool _Lit = false;  // the object is aimed at: the icon steps aside
    bool _Hushed = false;  // a fight is on: every icon steps aside (interaction/FightHints.h)
    // Readable on any screen: the icon is never drawn smaller than this many
    // pixels high, however far away or small the screen.
    float _MinIconPixels = 22.0f;

    void Start() override;
    void LateUpdate() override;
    void OnTriggerEnter(const ContactInfo& contact) override;
    void OnTriggerExit(const ContactInfo& contact) override;
    void Visible();
    void Transparent();
    void Hush(bool hushed);

private:
    void ShowIcon(bool on);
    void Refresh();  // the icon shows when the player is near, unless aimed at or in a fight
    void HideUnderHeadGaze();
    bool checkedScheme_ = false;
};

// The label under the reticle: the aimed object's name or its unlock text.
class Underline : public Component {
public:
    Ref<UiText> tex;
    // Readable on any screen: the label's size in points on a 720-point-high
    // screen, scaled with the screen's height but never below minPixels.
    float points = 26.0f;
    float minPixels = 18.0f;
    float _PixelSize = 0;  // the label's height in screen pixels now, for inspection

    void Start() override;
    void LateUpdate() override;
    void UpdateText(std::string newtext);
    void ShowText();
    void HideText();
    bool Shown() const;
    std::string Text() const;
};

}  // namespace nw
