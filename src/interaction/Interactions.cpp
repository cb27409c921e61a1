#include "interaction/Interactions.h"

#include "platform/core/SceneObject.h"

#include "platform/core/Log.h"

namespace nw {

void Interactions::Start() { started_ = true; }
void Interactions::Update() {}
void Interactions::Action() {}
void Interactions::Recognize(SceneObject*) {}
void Interactions::Recognition(Interactable*) {}
void Interactions::Deselect() {}
bool Interactions::CheckInvForItem(const std::string&) const { return false; }
void Interactions::ReticlePositive(bool) {}
void Interactions::ReticleEnemy(bool) {}
void Interactions::ReticleNegative() {}
void Interactions::ReticleIdle() {}
void Interactions::ReticleHighlight() {}
void Interactions::ReticleHide() {}
void Interactions::ReticleShow() {}
void Interactions::ModForPauseEnter() {}
void Interactions::ModForPauseExit() {}
Routine Interactions::AutoClick(bool, bool) { co_return; }
std::uint32_t Interactions::NormalLayers() const { return 0; }
std::uint32_t Interactions::PauseLayers() const { return 0; }
void Interactions::StopAutoClick() {}

NW_COMPONENT(Interactions) {
    type.Field("rayDistance", &Interactions::rayDistance);
    type.Field("enemyDistance", &Interactions::enemyDistance);
    type.Field("lastRecognized", &Interactions::lastRecognized);
    type.Field("btnFire1", &Interactions::btnFire1);
    type.Field("VRAutoClick", &Interactions::VRAutoClick);
    type.Field("VRAutoClickWait", &Interactions::VRAutoClickWait);
    type.Field("speed", &Interactions::speed);
    type.Field("gotItem", &Interactions::gotItem);
    type.Field("_WatchSlot", &Interactions::_WatchSlot);
    type.Field("InputMode", &Interactions::InputMode);
    type.Field("target", &Interactions::target);
    type.Field("autoClickProgress", &Interactions::autoClickProgress);
    type.Op("Action", &Interactions::Action);
    type.Op("Deselect", &Interactions::Deselect);
    type.Op("ReticleNegative", &Interactions::ReticleNegative);
    type.Op("ReticleIdle", &Interactions::ReticleIdle);
    type.Op("ReticleHighlight", &Interactions::ReticleHighlight);
    type.Op("ReticleHide", &Interactions::ReticleHide);
    type.Op("ReticleShow", &Interactions::ReticleShow);
    type.Op("ModForPauseEnter", &Interactions::ModForPauseEnter);
    type.Op("ModForPauseExit", &Interactions::ModForPauseExit);
}

}  // namespace nw
