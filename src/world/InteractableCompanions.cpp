/*
 * Gives an object its animated and audible responses when it is used, locked or unlocked, and
 * removes another object on cue. The animation component finds or adds its clip player in Awake,
 * the audio component its source in Start. Later cues go through that stored reference and do
 * nothing while it is empty.
 */
#include "world/InteractableCompanions.h"

#include "platform/anim/LegacyAnimation.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"

namespace nw {

void Interactable_Animation::Awake() {
    SceneObject* holder = _AnimationObject ? _AnimationObject.Get() : Object();
    LegacyAnimation* player = holder->GetComponent<LegacyAnimation>();
    if (!player) player = holder->AddComponent<LegacyAnimation>();
    _Animation = player;
    // Unset clips are skipped and clips the player already has are not added twice; the rest must
    // be registered here because every later Play goes by name.
    for (const AssetRef* clip : {&_AnimationIdle, &_AnimationAction, &_AnimationLocked})
        if (!clip->Empty() && !player->HasClip(clip->name)) player->AddClipNamed(clip->name);
    // The idle clip starts here only; neither Action nor Locked returns to it.
    if (!_AnimationIdle.Empty()) player->Play(_AnimationIdle.name);
}

// An unset action clip still has an effect: it stops whatever is playing, the idle clip included.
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
    if (source) source->SetVolume(_Volume);
    else source = Object()->AddComponent<AudioSource>();  // keeps its own volume
    _AudioSource = source;
}

// All three cues end here, so an unset clip, or a cue that comes before Start has stored the
// source, is silent.
void Interactable_Audio::PlayOnce(const AssetRef& clip) {
    if (AudioSource* source = _AudioSource.Get(); source && !clip.Empty()) source->PlayOneShot(clip.name);
}

void Interactable_Audio::Action() { PlayOnce(_ActionClip); }
void Interactable_Audio::Locked() { PlayOnce(_LockedClip); }
void Interactable_Audio::Unlocked() { PlayOnce(_UnlockClip); }

void Interactable_UnlockRemove::Action() {
    if (SceneObject* target = _GameObject.Get()) GetWorld().Destroy(target);
}

NW_COMPONENT(Interactable_Animation) {
    NW_FIELDS(type, _AnimationObject);
    NW_FIELDS(type, _AnimationIdle);
    NW_FIELDS(type, _AnimationAction);
    NW_FIELDS(type, _AnimationLocked);
    NW_OPS(type, Action);
    NW_OPS(type, Locked);
}

NW_COMPONENT(Interactable_Audio) {
    NW_FIELDS(type, _Volume);
    NW_FIELDS(type, _ActionClip);
    NW_FIELDS(type, _UnlockClip);
    NW_FIELDS(type, _LockedClip);
    NW_OPS(type, Action);
    NW_OPS(type, Locked);
    NW_OPS(type, Unlocked);
}

NW_COMPONENT(Interactable_UnlockRemove) {
    NW_FIELDS(type, _GameObject);
    NW_OPS(type, Action);
}

}  // namespace nw
