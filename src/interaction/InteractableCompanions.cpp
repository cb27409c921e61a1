#include "interaction/InteractableCompanions.h"

#include "platform/core/SceneObject.h"

namespace nw {

void Interactable_Animation::Awake() {}
void Interactable_Animation::Action() {}
void Interactable_Animation::Locked() {}
void Interactable_Audio::Start() {}
void Interactable_Audio::Action() {}
void Interactable_Audio::Locked() {}
void Interactable_Audio::Unlocked() {}
void Interactable_Audio::PlayOnce(const AssetRef&) {}
void Interactable_UnlockRemove::Action() {}

NW_COMPONENT(Interactable_Animation) {
    type.Field("_AnimationObject", &Interactable_Animation::_AnimationObject);
    type.Field("_AnimationIdle", &Interactable_Animation::_AnimationIdle);
    type.Field("_AnimationAction", &Interactable_Animation::_AnimationAction);
    type.Field("_AnimationLocked", &Interactable_Animation::_AnimationLocked);
    type.Op("Action", &Interactable_Animation::Action);
    type.Op("Locked", &Interactable_Animation::Locked);
}

NW_COMPONENT(Interactable_Audio) {
    type.Field("_Volume", &Interactable_Audio::_Volume);
    type.Field("_ActionClip", &Interactable_Audio::_ActionClip);
    type.Field("_UnlockClip", &Interactable_Audio::_UnlockClip);
    type.Field("_LockedClip", &Interactable_Audio::_LockedClip);
    type.Op("Action", &Interactable_Audio::Action);
    type.Op("Locked", &Interactable_Audio::Locked);
    type.Op("Unlocked", &Interactable_Audio::Unlocked);
}

NW_COMPONENT(Interactable_UnlockRemove) {
    type.Field("_GameObject", &Interactable_UnlockRemove::_GameObject);
    type.Op("Action", &Interactable_UnlockRemove::Action);
}

}  // namespace nw
