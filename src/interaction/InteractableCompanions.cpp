/*
 * Three small components that answer an interaction with an animation, a sound or the removal of
 * an object. Their responses are registered as named operations. The animation and audio parts
 * cache their player in Awake and Start, and a response that comes earlier finds no player and
 * does nothing.
 */
#include "interaction/InteractableCompanions.h"

#include "platform/anim/LegacyAnimation.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"

namespace nw {

void Interactable_Animation::Awake() {
    // The animation may play on another object; with none assigned, the component's own object is
    // used.
    SceneObject* holder = _AnimationObject ? _AnimationObject.Get() : Object();
    LegacyAnimation* player = holder->GetComponent<LegacyAnimation>();
    if (!player) player = holder->AddComponent<LegacyAnimation>();
    _Animation = player;
    // Empty slots are skipped, and clips the player already has are not added twice, for instance
    // when two slots name the same clip.
    for (const AssetRef* clip : {&_AnimationIdle, &_AnimationAction, &_AnimationLocked})
        if (!clip->Empty() && !player->HasClip(clip->name)) player->AddClipNamed(clip->name);
    if (!_AnimationIdle.Empty()) player->Play(_AnimationIdle.name);
}

// Without an action clip the player is stopped, so an idle animation started in Awake ends here
// too. Locked follows the same rule with its own clip.
void Interactable_Animation::Action() {
    LegacyAnimation* player = _Animation.Get();
    if (!player) return;
    if (!_AnimationAction.Empty()) player->Play(_AnimationAction.name);
    else player->Stop();
}

void Interactable_Animation::Locked() {
    LegacyAnimation* player = _Animation.Get();
    if (!player) return;
    if (!_AnimationLocked.Empty()) player->Play(_AnimationLocked.name);
    else player->Stop();
}

void Interactable_Audio::Start() {
    AudioSource* source = Object()->GetComponent<AudioSource>();
    // _Volume reaches only a source that was already on the object.
    if (source) source->SetVolume(_Volume);
    else source = Object()->AddComponent<AudioSource>();  // keeps its own volume
    _AudioSource = source;
}

// An unassigned clip is a normal case and stays silent.
void Interactable_Audio::PlayOnce(const AssetRef& clip) {
    if (AudioSource* source = _AudioSource.Get(); source && !clip.Empty()) source->PlayOneShot(clip.name);
}

void Interactable_Audio::Action() { PlayOnce(_ActionClip); }
void Interactable_Audio::Locked() { PlayOnce(_LockedClip); }
void Interactable_Audio::Unlocked() { PlayOnce(_UnlockClip); }

void Interactable_UnlockRemove::Action() {
    // The target is a separate reference, so this component's own object can outlive it; an unset
    // one makes the action do nothing.
    if (SceneObject* target = _GameObject.Get()) GetWorld().Destroy(target);
}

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
