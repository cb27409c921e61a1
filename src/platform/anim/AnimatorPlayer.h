#pragma once
// The running side of an animation controller: which state plays, how far,
// cross-fades, root motion and the events each step fires. It moves nothing
// itself; the component layer applies the root motion and dispatches events.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/AnimatorController.h"
#include "platform/core/Math.h"

namespace nw {

struct FiredEvent {
    std::string function;
    std::string argument;
    std::string state;  // the state whose clip carried the event
};

struct JointPose {
    std::string joint;
    Quat rotation;  // local to the joint
};

// What one Update produced.
struct AnimatorStep {
    // Root movement of this step in the body's own frame (x right, y up, z
    // forward), units; zero while root motion is off.
    Vec3 deltaPosition;
    Quat deltaRotation;
    std::vector<FiredEvent> events;  // in the order their clip times were passed
};

class AnimatorPlayer {
public:
    AnimatorPlayer() = default;
    explicit AnimatorPlayer(std::shared_ptr<const AnimatorController> controller) { SetController(std::move(controller)); }

    // Starts in the controller's default state at time 0; null disables the animator.
    void SetController(std::shared_ptr<const AnimatorController> controller);
    bool HasController() const { return controller_ != nullptr; }
    const AnimatorController* Controller() const { return controller_.get(); }

    // Playback rate multiplier; negative or non-finite values are refused.
    void SetSpeed(float speed);
    float Speed() const { return speed_; }
    void SetApplyRootMotion(bool on) { applyRootMotion_ = on; }
    // Which variant of a state this player takes (AnimatorStateDef::variantOf).
    void SetVariantSeed(std::uint32_t seed) { variantSeed_ = seed; }
    bool ApplyRootMotion() const { return applyRootMotion_; }

    // Jumps to a state at once (ends any cross-fade), at the given normalised time.
    bool Play(std::string_view state, float normalizedTime = 0.0f);
    // Blends from what plays now into the state over `seconds` (of animator
    // time), the new state starting at 0. Fading into the state the animator
    // is already heading for changes nothing. A cross-fade during a cross-fade
    // starts from the state being faded into.
    bool CrossFade(std::string_view state, float seconds);

    // Advances dt seconds (times speed) and returns what happened.
    const AnimatorStep& Update(float dt);
    const AnimatorStep& LastStep() const { return step_; }

    // During a cross-fade the current state is the one being left, as game
    // code written for component engines expects; NextStateName names the target.
    const std::string& CurrentStateName() const;
    const std::string& NextStateName() const;
    bool IsInTransition() const { return next_.index >= 0; }
    // 0 at the start of a cross-fade, 1 at its end; 0 when none runs.
    float TransitionProgress() const;
    // Clip time over clip length; the whole part counts completed loops.
    float NormalizedTime() const { return NormalizedTimeOf(current_); }
    float NextNormalizedTime() const { return NormalizedTimeOf(next_); }
    bool IsCurrentState(std::string_view state) const { return CurrentStateName() == state; }

    // Joint rotations of this moment, blended across a cross-fade.
    std::vector<JointPose> SamplePose() const;
    // The same into a vector kept from frame to frame (no allocation once it has grown).
    void SamplePose(std::vector<JointPose>& out) const;
    // The same pose for a fixed list of joints, found by index rather than by
    // name: `map` from JointTrackMap (for this controller), out[i] the rotation
    // of joints[i], posed[i] 0 where no playing state turns it (it rests).
    std::vector<int> JointTrackMap(const std::vector<std::string>& joints) const;
    void SampleJoints(const std::vector<int>& map, std::size_t jointCount, std::vector<Quat>& out,
                      std::vector<unsigned char>& posed) const;

private:
    struct Playing {
        int index = -1;
        float time = 0;  // seconds of clip time since the state started
    };

    const AnimatorStateDef* Def(const Playing& p) const;
    float NormalizedTimeOf(const Playing& p) const;
    // Advances one playing state by dt seconds of animator time, collecting events.
    float Advance(Playing& p, float dt);
    void SamplePoseInto(const Playing& p, float weight, std::vector<JointPose>& out, bool first) const;

    std::shared_ptr<const AnimatorController> controller_;
    float speed_ = 1.0f;
    std::uint32_t variantSeed_ = 0;
    bool applyRootMotion_ = false;
    Playing current_;
    Playing next_;
    float fadeDuration_ = 0;  // seconds of animator time
    float fadeElapsed_ = 0;
    AnimatorStep step_;
};

}  // namespace nw
