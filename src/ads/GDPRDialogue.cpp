#include "ads/GDPRDialogue.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/services/AdMediation.h"
#include "platform/services/Application.h"
#include "settings/Settings.h"
#include "settings/Tags.h"

namespace nw {

void GDPRDialogue::Start() {
    _Canvas = Object()->FindChild("Canvas");
    // The headset shows no adverts, and a screen-space dialogue cannot be reached in it.
    if (const Settings* settings = Object()->GetComponent<Settings>(); settings && settings->OculusVR) {
        if (SceneObject* canvas = _Canvas.Get()) canvas->SetActive(false);
        return;
    }
    if (!AdMediation::HasConsentDecision()) {
        // Only the phone's own screen can answer a screen dialogue: in a viewer (or the developer scheme)
        // it would cover the view for good. The main menu asks instead; no advert shows until then.
        if (const Settings* settings = Object()->GetComponent<Settings>(); settings && settings->useVR) {
            Log("GDPR consent: not asked in this scheme; the main menu will ask");
            return;
        }
        // A level started past the menu (a developer's --scene, --new-game): the question would sit over
        // the play, the touch controls and the pause menu, all still taking taps. A player always meets
        // it in the main menu first, so it is left to the menu there too.
        if (GetWorld().FindWithTag(tags::Management)) {
            Log("GDPR consent: not asked in play; the main menu will ask");
            return;
        }
        if (SceneObject* canvas = _Canvas.Get()) canvas->SetActive(true);
        return;  // the platform waits for the answer
    }
    Log("GDPR consent already set.");
    if (SceneObject* canvas = _Canvas.Get()) canvas->SetActive(false);
    AdMediation::Initialize();
}

void GDPRDialogue::Decide(bool consent) {
    AdMediation::SetConsent(consent);
    AdMediation::Initialize();
    if (SceneObject* canvas = _Canvas.Get()) canvas->SetActive(false);
}

void GDPRDialogue::BtnAgree() { Decide(true); }

void GDPRDialogue::BtnDecline() { Decide(false); }

void GDPRDialogue::BtnPrivacyPolicy() { Application::OpenURL(Application::Addresses().privacyPolicy); }

NW_COMPONENT(GDPRDialogue) {
    NW_FIELDS(type, _Canvas);
    NW_OPS(type, BtnAgree, BtnDecline, BtnPrivacyPolicy);
}

}  // namespace nw
