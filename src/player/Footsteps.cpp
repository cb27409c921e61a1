/*
 * Adds up the distance the capsule covers and plays a step sound whenever the total passes the
 * step length. Awake finds the controller and switches the component off without one; Update feeds
 * distance to AdvanceStepCycle, which calls PlayFootstep.
 */
#include "player/Footsteps.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/physics/CharacterController.h"

namespace nw {

void Footsteps::Awake() {
    _CC = Object()->GetComponent<CharacterController>();
    if (!_CC) {
        Log("Footsteps on " + ObjectPath(Object()) + ": no CharacterController on the object; switched off");
        SetEnabled(false);
    }
}

void Footsteps::Update() {
    const CharacterController* cc = _CC.Get();
    if (!cc) return;
    // Speed times frame time is the distance covered: at 2 units per second, 1.4 units take 0.7
    // seconds.
    AdvanceStepCycle(cc->Velocity().Magnitude() * GetWorld().GetTime().deltaTime);
}

void Footsteps::AdvanceStepCycle(float increment) {
    stepCycleProgress += increment;
    // At most one step per call, and the excess is dropped: 1.38 plus 0.05 plays a step and
    // restarts from 0, not 0.03.
    if (stepCycleProgress > distanceBetweenSteps) {
        stepCycleProgress = 0;
        PlayFootstep();
    }
}

void Footsteps::PlayFootstep() {
    const float volume = Random::Range(minVolume, maxVolume);
    // Clips are numbered from 1, so the initial _LastStepIndex of 0 rules out none of them for the
    // first step.
    int index = Random::Range(1, 5);
    while (index == _LastStepIndex) index = Random::Range(1, 5);
    _LastStepIndex = index;
    // Counted before the emitter and clip are checked, so a silent step counts too.
    ++stepsPlayed_;
    const AssetRef* clips[] = {&footStepClip1, &footStepClip2, &footStepClip3, &footStepClip4};
    const AssetRef& clip = *clips[index - 1];
    AudioSource* source = _Footsteps.Get();
    if (!source || clip.Empty()) {
        if (!warned_) Log("Footsteps on " + ObjectPath(Object()) + ": no step emitter or clip " + std::to_string(index));
        warned_ = true;
        return;
    }
    source->PlayOneShot(clip.name, volume);
}

// _CC is not listed because Awake fills it; the emitter and clips are, as nothing here assigns
// them.
NW_COMPONENT(Footsteps) {
    NW_FIELDS(type, minVolume);
    NW_FIELDS(type, maxVolume);
    NW_FIELDS(type, footStepClip1);
    NW_FIELDS(type, footStepClip2);
    NW_FIELDS(type, footStepClip3);
    NW_FIELDS(type, footStepClip4);
    NW_FIELDS(type, _Footsteps);
    NW_FIELDS(type, distanceBetweenSteps);  // units
    NW_OPS(type, AdvanceStepCycle);
    NW_OPS(type, PlayFootstep);
}

}  // namespace nw
