#pragma once
// Plays a step sound after every distanceBetweenSteps units the capsule
// travels, at a random volume, never the same one of the four sounds twice in a row.
#include "platform/core/Component.h"
#include "platform/core/FieldCodec.h"

namespace nw {

class AudioSource;
class CharacterController;

class Footsteps : public Component {
public:
    float minVolume = 0.5f;
    float maxVolume = 1.0f;
    SoundRef footStepClip1, footStepClip2, footStepClip3, footStepClip4;
    Ref<AudioSource> _Footsteps;
    float stepCycleProgress = 0;       // units travelled since the last step
    Ref<CharacterController> _CC;
    float distanceBetweenSteps = 1.4f;  // units
    int _LastStepIndex = 0;

    void Awake() override;
    void Update() override;

    void AdvanceStepCycle(float increment);
    void PlayFootstep();
    // Steps played since the component was created.
    int StepsPlayed() const { return stepsPlayed_; }

private:
    int stepsPlayed_ = 0;
    bool warned_ = false;
};

}  // namespace nw
