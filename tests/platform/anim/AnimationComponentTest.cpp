/*
 * Loads small scenes through the world fixture and checks what the animation components do to
 * scene objects: moving them by root motion, turning named child joints, and passing clip events
 * and move callbacks to a component beside the Animator. Time is advanced through the fixture's
 * frames, and the results are read from transforms, counters and the component's own queries. It
 * also checks that a scene naming a missing or ill-formed controller or clip is refused at load.
 */
#include <gtest/gtest.h>

#include "platform/anim/Animator.h"
#include "platform/anim/LegacyAnimation.h"
#include "support/WorldFixture.h"

namespace nw::test {
namespace {

// Stands in for game code beside the Animator: it counts the footstep events and the move
// callbacks that reach it.
class Walker : public Component {
public:
    int footsteps = 0;
    int moves = 0;
    void FootStep() { ++footsteps; }
    void OnAnimatorMove() override { ++moves; }
};
// Registers FootStep as an op of this type, so it can be called by name.
NW_COMPONENT(Walker) { NW_OPS(type, FootStep); }

class AnimationComponentTest : public WorldFixture {};

TEST_F(AnimationComponentTest, RootMotionMovesTheObjectAlongItsFacingAndEventsReachItsComponents) {
    // A yaw of 90 degrees turns the walk's forward motion from +z to +x, which separates motion
    // along the facing from motion along a fixed world axis.
    Load(R"({"objects": [{"name": "Zombie", "rotation": [0, 90, 0], "components": [
        {"type": "Animator", "controller": "zombie", "applyRootMotion": true},
        {"type": "Walker"}]}]})");
    SceneObject* z = Obj("Zombie");
    auto* animator = z->GetComponent<Animator>();
    auto* walker = z->GetComponent<Walker>();
    EXPECT_EQ(animator->CurrentStateName(), "idle");
    animator->Play("walk");
    Seconds(1.6);  // one walk cycle at 0.6 units per second, facing +x
    EXPECT_NEAR(z->transform.Position().x, 0.96f, 0.03f);
    EXPECT_NEAR(z->transform.Position().z, 0.0f, 1e-3f);
    // 1.6 s at 60 steps a second is 96 steps; the bound leaves room for one fewer.
    EXPECT_GE(walker->moves, 95);  // once per animated step
    EXPECT_NEAR(animator->DeltaPosition().x, 0.6f / 60.0f, 1e-3f);
    animator->Play("run");
    Seconds(0.9);  // one run cycle: its two footstep events
    // The counter is not cleared after the walk, so exactly 2 also means that the walk added none.
    EXPECT_EQ(walker->footsteps, 2);
}

TEST_F(AnimationComponentTest, WithoutMoveTransformTheRootMotionIsOnlyReported) {
    Load(R"({"objects": [{"name": "Zombie", "components": [
        {"type": "Animator", "controller": "zombie", "applyRootMotion": true, "moveTransform": false}]}]})");
    auto* animator = Obj("Zombie")->GetComponent<Animator>();
    // The 0.25 s fade is over well before the 0.5 s checked below, so the state and motion read
    // there belong to the walk alone.
    animator->CrossFade("walk", 0.25f);
    EXPECT_TRUE(animator->IsInTransition());
    Seconds(0.5);
    EXPECT_FALSE(animator->IsInTransition());
    EXPECT_EQ(animator->CurrentStateName(), "walk");
    EXPECT_EQ(Obj("Zombie")->transform.Position(), Vec3::Zero());
    // The object stays at the origin while the step's motion is still reported, so other code can
    // apply it.
    EXPECT_GT(animator->DeltaPosition().z, 0.0f);
}

TEST_F(AnimationComponentTest, PoseJointsTurnNamedDescendantsFromTheirAuthoredPoseAndBackWhenLeftAlone) {
    // The arm has an authored roll of 10 degrees and the leg has none. The arm therefore shows how
    // a key combines with the authored pose, and the leg can be compared with the identity.
    Load(R"({"objects": [{"name": "Zombie", "components": [{"type": "Animator", "controller": "zombie", "poseJoints": true}],
        "children": [{"name": "body", "children": [
          {"name": "spine", "children": [{"name": "leftArm", "rotation": [0, 0, 10]}]},
          {"name": "leftLeg"}]}]}]})");
    auto* animator = Obj("Zombie")->GetComponent<Animator>();
    SceneObject* arm = world.Find("Zombie/body/spine/leftArm");
    SceneObject* leg = world.Find("Zombie/body/leftLeg");
    animator->Player().SetVariantSeed(0);  // the walk itself, not one of its variants
    animator->Play("walk");
    Frames(1);
    // The walk's first key: the arm reaches forward on top of its authored roll; the leg swings.
    const Quat expected = Quat::Euler(0, 0, 10) * Quat::Euler(-100, 0, 4);
    // In the expected value the authored rotation comes first and the key is applied within it.
    // The degree of tolerance covers the frame of walking already played.
    EXPECT_LT(Quat::Angle(arm->transform.LocalRotation(), expected), 1.0f);
    EXPECT_GT(Quat::Angle(leg->transform.LocalRotation(), Quat::Identity()), 10.0f);
    // Play switches without a fade, so a single frame is enough for the leg to return to its
    // authored rotation.
    animator->Play("attack2");  // its pose leaves the legs alone
    Frames(1);
    EXPECT_LT(Quat::Angle(leg->transform.LocalRotation(), Quat::Identity()), 1e-3f);
}

// A controller or clip the game does not have, or a name leading out of its
// folder, refuses the scene at load, unread.
TEST_F(AnimationComponentTest, MissingControllersAndClipsAndNamesLeavingTheirFoldersAreRefused) {
    // The first two names are well formed but match nothing, so the message names the folder
    // searched. The other three contain path separators and are refused as names.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"type": "Animator", "controller": "nobody"})", "/Z: Animator.controller: no animator named 'nobody' in animators/"},
        {R"({"type": "LegacyAnimation", "clips": ["nothing"]})",
         "/Z: LegacyAnimation.clips: item 0: no animation clip named 'nothing' in clips/"},
        {R"({"type": "Animator", "controller": "../scenes/Sandbox"})", "not an animator name: '../scenes/Sandbox'"},
        {R"({"type": "Animator", "controller": "/etc/passwd"})", "not an animator name: '/etc/passwd'"},
        {R"({"type": "LegacyAnimation", "clips": ["../animators/Zombie"]})", "not a clip name: '../animators/Zombie'"},
    };
    for (const auto& [component, message] : cases) {
        const std::string err = LoadError(std::string(R"({"objects": [{"name": "Z", "components": [)") + component + "]}]}");
        EXPECT_NE(err.find(message), std::string::npos) << component << ": " << err;
        // A refused scene leaves nothing of itself in the world.
        EXPECT_EQ(Obj("Z"), nullptr);
    }
}

TEST_F(AnimationComponentTest, LegacyClipPosesTheObjectAndEnds) {
    Load(R"({"objects": [{"name": "Handle", "components": [
        {"type": "LegacyAnimation", "clips": ["HandleDown"]}]}]})");
    auto* anim = Obj("Handle")->GetComponent<LegacyAnimation>();
    anim->PlayDefault();
    EXPECT_TRUE(anim->IsPlaying("HandleDown"));
    Seconds(0.15);
    // Euler angles are read here in the 0 to 360 range, so 325 is a turn of -35 degrees.
    EXPECT_NEAR(Obj("Handle")->transform.LocalEulerAngles().z, 325.0f, 2.0f);
    Seconds(0.4);
    EXPECT_FALSE(anim->IsPlaying());
    // At 0.55 s the clip is over and has left the handle unrotated: a w of 1 is the identity.
    EXPECT_NEAR(Obj("Handle")->transform.LocalRotation().w, 1.0f, 1e-4f);
}

}  // namespace
}  // namespace nw::test
