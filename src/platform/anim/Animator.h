#pragma once
// The animation controller component: plays the states of a controller from
// content/animators/NAME.json, cross-fades between them, applies root motion
// and calls animation events as operations of components on the same object.
//
// After each animated step (once per frame, after Update) every component of the
// object gets OnAnimatorMove(); DeltaPosition() then holds this step's root
// movement in world space. With moveTransform on, the animator moves the object
// itself; a behaviour that steers by root motion (a navigation agent) turns it off.
//
// With poseJoints on, the controller's pose drives a jointed model: each
// descendant named after a pose joint (the first match, depth first) gets its
// authored local rotation times the joint's rotation every step; a joint the
// playing states leave alone goes back to its authored rotation.
#include <memory>
#include <string>
#include <vector>

#include "platform/anim/AnimatorPlayer.h"
#include "platform/core/Component.h"
#include "platform/core/ComponentSet.h"
#include "platform/core/World.h"

namespace nw {

class LegacyAnimation;

class Animator : public Component {
public:
    AnimatorRef controller;
    bool applyRootMotion = false;
    bool moveTransform = true;
    float speed = 1.0f;
    bool poseJoints = false;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    void Play(const std::string& state) { player_.Play(state); }
    void CrossFade(const std::string& state, float seconds) { player_.CrossFade(state, seconds); }
    void SetSpeed(float s);
    void SetApplyRootMotion(bool on);
    const std::string& CurrentStateName() const { return player_.CurrentStateName(); }
    bool IsInTransition() const { return player_.IsInTransition(); }
    float NormalizedTime() const { return player_.NormalizedTime(); }
    // Root movement of the last animated step, world space units.
    Vec3 DeltaPosition() const { return deltaPosition_; }
    Quat DeltaRotation() const { return deltaRotation_; }
    std::vector<JointPose> Pose() const { return player_.SamplePose(); }
    AnimatorPlayer& Player() { return player_; }

    // One animated step of dt game seconds (the animation system calls it each frame).
    void Step(float dt);

private:
    struct Joint {
        std::string name;
        Ref<SceneObject> object;
        Quat rest;
        bool restIsIdentity = false;
    };
    void PoseJoints();

    AnimatorPlayer player_;
    std::vector<Joint> joints_;
    // This step's pose, joint by joint, kept for its storage; the joints' tracks per state.
    std::vector<Quat> pose_;
    std::vector<unsigned char> posed_;
    std::vector<int> trackMap_;
    const AnimatorController* trackMapFor_ = nullptr;
    bool jointsFound_ = false;
    Vec3 deltaPosition_;
    Quat deltaRotation_;
};

// Steps every enabled animator once per frame, after Update.
class AnimationSystem : public WorldSystem {
public:
    explicit AnimationSystem(World&) {}
    void AfterUpdate(World& world) override;
    ComponentSet<Animator> animators;
    ComponentSet<LegacyAnimation> clipPlayers;
};

// Loads (once per run) a controller from the content folder.
std::shared_ptr<const AnimatorController> LoadAnimatorController(const std::string& contentDir, const std::string& name,
                                                                 std::string& error);

}  // namespace nw
