/*
 * Reports camera spots and hiding places whose references are not set, and passes story and button
 * cues on to their targets. A scene check returns the first problem it meets as text, or an empty
 * string when there is none. The story marker has to find its Management in Start before its
 * Action can do anything; without one it logs and removes itself.
 */
#include "world/Markers.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "settings/Management.h"
#include "settings/Tags.h"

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
    SceneObject* man = GetWorld().FindWithTag(tags::Management);
    myMan = man ? man->GetComponent<Management>() : nullptr;
    if (!myMan) {
        Log("Cant Find Management!");
        GetWorld().Destroy(this);
    }
}

void objStage::Action() {
    Management* man = myMan.Get();
    // Start may have asked for this component's removal while calls can still reach it.
    if (!man || IsDestroying()) return;
    // With nextStage 3 the story goes to stage 3; with 0 or -1 it takes the next one.
    if (nextStage <= 0) man->GoToNextStage();
    else man->GoToStage(nextStage);
}

void objSpriteBtn::Action() { myEvent.Invoke(); }

NW_COMPONENT(objWatchable) { NW_FIELDS(type, rotateOnPickup); }

NW_COMPONENT(objCameraMove) { NW_FIELDS(type, _CamTransform); }

NW_COMPONENT(objCrouch) {
    NW_FIELDS(type, CrouchPosition);
    NW_FIELDS(type, StandPosition);
    NW_FIELDS(type, modifyYPositionForCrouch);
    NW_FIELDS(type, modifyYPositionForStand);
}

NW_COMPONENT(objTeleporter) {
    NW_FIELDS(type, targetPosition);
    NW_FIELDS(type, modifyYPosition);
}

NW_COMPONENT(objAmmo) { NW_FIELDS(type, _AmmunitionAmount); }

NW_COMPONENT(objStage) {
    NW_FIELDS(type, nextStage);
    NW_OPS(type, Action);
}

NW_COMPONENT(objSpriteBtn) {
    NW_FIELDS(type, myEvent);
    NW_OPS(type, Action);
}

}  // namespace nw
