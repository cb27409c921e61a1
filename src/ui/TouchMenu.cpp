/*
 * Slows the game almost to a stop, swaps the touch controls for the death panel and asks for an
 * advert if an ad service is found.
 */
#include "ui/TouchMenu.h"

#include "ads/AdService.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "settings/Tags.h"

namespace nw {

void TouchMenu::LoadDeathMenu() {
    // At this scale one game second takes about 100,000 real ones.
    GetWorld().GetTime().timeScale = kFrozenTimeScale;
    if (SceneObject* menu = _DeathMenu.Get()) menu->SetActive(true);
    if (SceneObject* controls = _TouchControls.Get()) controls->SetActive(false);
    Log("Death menu");
    if (auto* ads = GetWorld().FindWithTag<AdService>(tags::Settings)) ads->showInterstitial();
}

NW_COMPONENT(TouchMenu) {
    NW_FIELDS(type, _DeathMenu);
    NW_FIELDS(type, _TouchControls);
    NW_OPS(type, LoadDeathMenu);
}

}  // namespace nw
