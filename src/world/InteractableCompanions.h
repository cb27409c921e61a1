#pragma once
// The reactions an Interactable plays on its own object: animation clips, sounds
// and an object to remove when the lock opens.
#include <vector>

#include "platform/core/Component.h"

namespace nw {

class LegacyAnimation;
class AudioSource;

class Interactable_Animation : public Component {
public:
    Ref<SceneObject> _AnimationObject;  // holds the clip player; this object when unset
    ClipRef _AnimationIdle, _AnimationAction, _AnimationLocked;
    Ref<LegacyAnimation> _Animation;

    void Awake() override;
    void Action();
    void Locked();
};

class Interactable_Audio : public Component {
public:
    float _Volume = 1.0f;
    SoundRef _ActionClip, _UnlockClip, _LockedClip;
    Ref<AudioSource> _AudioSource;

    void Start() override;
    void Action();
    void Locked();
    void Unlocked();

private:
    void PlayOnce(const AssetRef& clip);
};

class Interactable_UnlockRemove : public Component {
public:
    Ref<SceneObject> _GameObject;  // removed when the lock opens
    void Action();
};

}  // namespace nw
