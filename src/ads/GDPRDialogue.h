#pragma once
// Asks once for consent to personalised adverts: at start, when the ad
// platform has no stored decision, its panel (the child "Canvas") is shown and
// the platform stays uninitialised until the player answers. The answer is
// stored by the platform and survives restarts; the menus can show the panel
// again to change it.
#include "platform/core/Component.h"

namespace nw {

class GDPRDialogue : public Component {
public:
    Ref<SceneObject> _Canvas;

    void Start() override;

    void BtnAgree();
    void BtnDecline();
    void BtnPrivacyPolicy();

private:
    void Decide(bool consent);
};

}  // namespace nw
