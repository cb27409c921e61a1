#include "world/Markers.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "settings/Management.h"

namespace nw {

std::string objCameraMove::CheckLoadedScene(const std::vector<SceneObject*>&) const {
    if (!_CamTransform) return "_CamTransform: not set (the spot the view moves to)";
    return {};
}

std::string objCrouch::CheckLoadedScene(const std::vector<SceneObject*>&) const {
    if (!CrouchPosition) return "CrouchPosition: not set (the hiding spot)";
    if (!StandPosition) return "StandPosition: not set (where the player stands up)";
    return {};
}

void objStage::Start() {
    // By name, not by tag.
    SceneObject* man = GetWorld().Find("Management");
    myMan = man ? man->GetComponent<Management>() : nullptr;
    if (!myMan) {
        Log("Cant Find Management!");
        GetWorld().Destroy(this);
    }
}

void objStage::Action() {
    Management* man = myMan.Get();
    if (!man || IsDestroying()) return;
    if (nextStage <= 0) man->GoToNextStage();
    else man->GoToStage(nextStage);
}

void objSpriteBtn::Action() { myEvent.Invoke(); }

NW_COMPONENT(objWatchable) { type.Field("rotateOnPickup", &objWatchable::rotateOnPickup); }

NW_COMPONENT(objCameraMove) { type.Field("_CamTransform", &objCameraMove::_CamTransform); }

NW_COMPONENT(objCrouch) {
    type.Field("CrouchPosition", &objCrouch::CrouchPosition);
    type.Field("StandPosition", &objCrouch::StandPosition);
    type.Field("modifyYPositionForCrouch", &objCrouch::modifyYPositionForCrouch);
    type.Field("modifyYPositionForStand", &objCrouch::modifyYPositionForStand);
}

NW_COMPONENT(objTeleporter) {
    type.Field("targetPosition", &objTeleporter::targetPosition);
    type.Field("modifyYPosition", &objTeleporter::modifyYPosition);
}

NW_COMPONENT(objAmmo) { type.Field("_AmmunitionAmount", &objAmmo::_AmmunitionAmount); }

NW_COMPONENT(objStage) {
    type.Field("nextStage", &objStage::nextStage);
    type.Op("Action", &objStage::Action);
}

NW_COMPONENT(objSpriteBtn) {
    type.Field("myEvent", &objSpriteBtn::myEvent);
    type.Op("Action", &objSpriteBtn::Action);
}

}  // namespace nw
