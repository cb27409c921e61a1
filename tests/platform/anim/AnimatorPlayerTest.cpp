/*
 * Drives AnimatorPlayer without a scene: controllers are parsed from JSON text, a player is
 * stepped by hand, and its states, events, root motion and poses are compared with values worked
 * out from the clips. Most tests share one small controller and advance in steps of 1/64 s, so a
 * check can sit exactly on an event time or the end of a fade. Others cover the loader's error
 * messages, joint sampling by index against sampling by name, and state variants. What a step
 * produced is read from the result of Update before the player is stepped again.
 */
#include "platform/anim/AnimatorPlayer.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"

namespace nw {
namespace {

// Steps of 1/64 s add up exactly in binary floating point, so boundaries are sharp.
constexpr float kDt = 1.0f / 64.0f;

// The shared controller. Its lengths and key angles are round numbers, so the values expected in
// the tests can be worked out by hand. A parse failure is reported with EXPECT because ASSERT
// cannot be used in a function that returns a value; the caller then gets a null controller.
std::shared_ptr<const AnimatorController> Zombie() {
    const auto load = AnimatorController::FromText(R"({
        "name": "zombie",
        "default": "idle",
        "states": [
            {"name": "idle", "length": 2.0,
             "pose": {"neck": [{"t": 0, "angles": [0, 0, 0]}, {"t": 1, "angles": [40, 0, 0]}]}},
            {"name": "walk", "length": 1.0, "speed": 1.0, "rootMotion": {"velocity": [0, 0, 1.2]},
             "events": [{"time": 0.25, "function": "Step", "argument": "left"},
                        {"time": 0.75, "function": "Step", "argument": "right"}],
             "pose": {"neck": [{"t": 0, "angles": [20, 0, 0]}, {"t": 1, "angles": [20, 0, 0]}],
                      "hip": [{"t": 0, "angles": [0, 0, 0]}, {"t": 0.5, "angles": [30, 0, 0]}, {"t": 1, "angles": [0, 0, 0]}]}},
            {"name": "turn", "length": 1.0, "rootMotion": {"velocity": [0, 0, 0], "turn": 90}},
            {"name": "attack1", "length": 1.5, "loop": false,
             "events": [{"time": 0.5, "function": "Strike"}, {"time": 1.5, "function": "AttackEnd"}]}
        ]})",
                                                  "zombie.json");
    EXPECT_TRUE(load.controller) << load.error;
    return load.controller;
}

// Steps the player by kDt and, when given a list, appends the events as "function:argument". An
// event without an argument therefore reads "Strike:", with the colon. The list is not cleared, so
// calls in a row build up one history.
void Advance(AnimatorPlayer& a, int steps, std::vector<std::string>* events = nullptr) {
    for (int i = 0; i < steps; ++i) {
        const AnimatorStep& step = a.Update(kDt);
        if (events) {
            for (const auto& e : step.events) events->push_back(e.function + ":" + e.argument);
        }
    }
}

// Messages are compared whole: file name, then the JSON path of the bad value, then the reason. A
// change of wording in the loader has to be matched here.
TEST(AnimatorControllerLoad, ReportsTheFileAndPathOfABadValue) {
    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {"{", "bad.json: not valid JSON"},
        {R"({"states": []})", "bad.json: /states: must be a non-empty array"},
        {R"({"states": [{"name": "idle", "length": 0}]})", "bad.json: /states/0/length: must be more than 0"},
        {R"({"states": [{"name": "idle", "lenght": 1, "length": 1}]})", "bad.json: /states/0/lenght: unknown field"},
        {R"({"states": [{"name": "idle"}]})", "bad.json: /states/0/length: is missing"},
        {R"({"states": [{"name": "a", "length": 1}, {"name": "a", "length": 2}]})",
         "bad.json: /states/1/name: duplicate state 'a'"},
        {R"({"default": "run", "states": [{"name": "a", "length": 1}]})", "bad.json: /default: unknown state 'run'"},
        {R"({"states": [{"name": "a", "length": 1, "events": [{"time": 2, "function": "F"}]}]})",
         "bad.json: /states/0/events/0/time: must be within the clip (0 to 1.000000)"},
        {R"({"states": [{"name": "a", "length": 1, "rootMotion": {"velocity": [0, 1]}}]})",
         "bad.json: /states/0/rootMotion/velocity: must be an array of 3 numbers"},
        {R"({"states": [{"name": "a", "length": 1, "pose": {"hip": [{"t": 0.5, "angles": [0,0,0]}, {"t": 0.2, "angles": [0,0,0]}]}}]})",
         "bad.json: /states/0/pose/hip/1/t: keys must be in time order"},
    };
    // The cases differ in a single fault each. The misspelt "lenght", for one, sits beside a valid
    // length, so that the unknown field is the thing reported and not a missing one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto load = AnimatorController::FromText(c.text, "bad.json");
        EXPECT_EQ(load.controller, nullptr);
        EXPECT_EQ(load.error, c.error);
    }
    EXPECT_EQ(AnimatorController::FromFile("/nonexistent/zombie.json").error,
              "/nonexistent/zombie.json: cannot open the file");
}

TEST(AnimatorPlayer, StartsInTheDefaultStateAndPlaysAtOnce) {
    AnimatorPlayer a(Zombie());
    EXPECT_EQ(a.CurrentStateName(), "idle");
    EXPECT_FALSE(a.IsInTransition());
    // The second argument is a share of the clip, not seconds. From 0.5, the 32 steps below add
    // 0.5 s of a 1 s clip and reach 1.0, which is reported as 1 and not wrapped to 0.
    ASSERT_TRUE(a.Play("walk", 0.5f));
    EXPECT_EQ(a.CurrentStateName(), "walk");
    EXPECT_FLOAT_EQ(a.NormalizedTime(), 0.5f);
    Advance(a, 32);
    EXPECT_FLOAT_EQ(a.NormalizedTime(), 1.0f);  // loops count in the whole part

    // The capture begins here so that the count covers just the two refused calls. Both must leave
    // the player walking.
    LogCapture log;
    EXPECT_FALSE(a.Play("run"));
    EXPECT_FALSE(a.CrossFade("run", 0.2f));
    EXPECT_EQ(log.Count("Animator: unknown state 'run' in controller 'zombie'"), 2);
    EXPECT_EQ(a.CurrentStateName(), "walk");

    // A player without a controller must still be usable: it refuses to play, gives no events and
    // has an empty state name.
    AnimatorPlayer empty;
    EXPECT_FALSE(empty.Play("walk"));
    EXPECT_TRUE(empty.Update(kDt).events.empty());
    EXPECT_EQ(empty.CurrentStateName(), "");
}

TEST(AnimatorPlayer, CrossFadeReportsBothStatesUntilItEnds) {
    AnimatorPlayer a(Zombie());
    Advance(a, 10);
    ASSERT_TRUE(a.CrossFade("walk", 0.25f));  // 16 steps
    EXPECT_TRUE(a.IsInTransition());
    // While a fade runs, the current state is still the one being left, and the target shows up as
    // the next state.
    EXPECT_EQ(a.CurrentStateName(), "idle");
    EXPECT_EQ(a.NextStateName(), "walk");
    EXPECT_FLOAT_EQ(a.NextNormalizedTime(), 0.0f);

    Advance(a, 8);
    EXPECT_FLOAT_EQ(a.TransitionProgress(), 0.5f);
    // Fading again into the state being faded into changes nothing.
    EXPECT_TRUE(a.CrossFade("walk", 0.25f));
    // Had the repeated call restarted the fade, the progress would have dropped back to 0.
    EXPECT_FLOAT_EQ(a.TransitionProgress(), 0.5f);

    // That makes 15 of the 16 steps, still fading; the next one ends the fade exactly.
    Advance(a, 7);
    EXPECT_TRUE(a.IsInTransition());
    Advance(a, 1);
    EXPECT_FALSE(a.IsInTransition());
    EXPECT_EQ(a.CurrentStateName(), "walk");
    EXPECT_EQ(a.NextStateName(), "");
    // 16 steps are 0.25 s of walk's 1 s clip. A target held still during the fade would be at 0
    // here.
    EXPECT_FLOAT_EQ(a.NormalizedTime(), 0.25f);  // the target ran during the fade

    // Playback speed stretches the fade in real time.
    a.SetSpeed(0.5f);
    a.CrossFade("idle", 0.25f);
    // At half speed the 0.25 s fade lasts 0.5 s of real time, which is 32 steps, so it must still
    // be running after 31.
    Advance(a, 31);
    EXPECT_TRUE(a.IsInTransition());
    Advance(a, 1);
    EXPECT_EQ(a.CurrentStateName(), "idle");

    // A fade during a fade starts from the state being faded into.
    a.SetSpeed(1.0f);
    a.CrossFade("walk", 0.25f);
    Advance(a, 4);
    // Only 4 of 16 steps of the fade to walk have passed, yet walk becomes the state being left
    // and idle drops out.
    a.CrossFade("attack1", 0.25f);
    EXPECT_EQ(a.CurrentStateName(), "walk");
    EXPECT_EQ(a.NextStateName(), "attack1");
    // Play ends any fade.
    a.Play("idle");
    EXPECT_FALSE(a.IsInTransition());
    EXPECT_EQ(a.CurrentStateName(), "idle");
}

TEST(AnimatorPlayer, RootMotionFollowsStateSpeedFadeAndTheSwitch) {
    AnimatorPlayer a(Zombie());
    a.Play("walk");
    EXPECT_EQ(a.Update(kDt).deltaPosition, Vec3::Zero()) << "root motion is off by default";
    a.SetApplyRootMotion(true);
    EXPECT_FLOAT_EQ(a.Update(kDt).deltaPosition.z, 1.2f * kDt);
    a.SetSpeed(1.2f);
    // One factor of 1.2 is the clip's velocity and the other is the playback speed.
    EXPECT_FLOAT_EQ(a.Update(kDt).deltaPosition.z, 1.2f * 1.2f * kDt);
    a.SetSpeed(1.0f);

    // Half-way through a fade to idle, half the walking movement remains.
    a.CrossFade("idle", 0.25f);
    // Seven steps here and the measured one make 8 of 16, so the weight during the measured step
    // is one half.
    Advance(a, 7);
    EXPECT_NEAR(a.Update(kDt).deltaPosition.z, 0.5f * 1.2f * kDt, 1e-6f);
    // These 8 steps complete the fade; the next step is pure idle, which has no root motion.
    Advance(a, 8);
    EXPECT_EQ(a.Update(kDt).deltaPosition, Vec3::Zero());

    a.Play("turn");
    float yaw = 0;
    // 64 steps are one second, so the small turns must add up to the clip's 90 degrees per second.
    for (int i = 0; i < 64; ++i) {
        float degrees = 0;
        Vec3 axis;
        a.Update(kDt).deltaRotation.ToAngleAxis(degrees, axis);
        // An angle and axis can describe the same turn with the axis pointing up or down, so the
        // sign is taken from the axis before adding.
        yaw += degrees * (axis.y >= 0 ? 1.0f : -1.0f);
    }
    EXPECT_NEAR(yaw, 90.0f, 0.1f);

    LogCapture log;
    a.SetSpeed(-1.0f);
    // A negative speed is refused with one log line, and the earlier speed stays in force.
    EXPECT_FLOAT_EQ(a.Speed(), 1.0f);
    EXPECT_EQ(log.Lines().size(), 1u);
}

TEST(AnimatorPlayer, LoopingEventsFireOncePerLoopAtTheirTime) {
    AnimatorPlayer a(Zombie());
    a.Play("walk");
    std::vector<std::string> events;
    Advance(a, 16, &events);  // to 0.25 s: the event at 0.25 is not passed yet
    EXPECT_TRUE(events.empty());
    // A step covers its start time but not its end, so the event at 0.25 s belongs to the step
    // that begins there. This keeps an event on a boundary from firing twice or being lost.
    Advance(a, 1, &events);
    EXPECT_EQ(events, (std::vector<std::string>{"Step:left"}));
    // 17 steps are already done, so this stops at step 192, exactly 3.0 s: three loops with two
    // events in each. An event of the fourth loop would show up as a seventh entry.
    Advance(a, 3 * 64 - 17, &events);  // to 3.0 s
    EXPECT_EQ(events, (std::vector<std::string>{"Step:left", "Step:right", "Step:left", "Step:right", "Step:left",
                                                "Step:right"}));

    // One long step passes every occurrence, in order.
    a.Play("walk");
    // 2.5 s from the start passes 0.25, 0.75, 1.25, 1.75 and 2.25 s: five events, beginning and
    // ending with "left". The step is held by reference, so it is read before the next Update.
    const AnimatorStep& step = a.Update(2.5f);
    ASSERT_EQ(step.events.size(), 5u);
    EXPECT_EQ(step.events[0].argument, "left");
    EXPECT_EQ(step.events[4].argument, "left");
    EXPECT_EQ(step.events[0].state, "walk");

    // Paused playback fires nothing.
    a.SetSpeed(0);
    EXPECT_TRUE(a.Update(1.0f).events.empty());
}

TEST(AnimatorPlayer, OneShotEventsFireOnceIncludingOneAtTheEnd) {
    AnimatorPlayer a(Zombie());
    a.Play("attack1");
    std::vector<std::string> events;
    // 32 steps end exactly at 0.5 s, where Strike lies. As with looping clips, it waits for the
    // step that begins there.
    Advance(a, 32, &events);
    EXPECT_TRUE(events.empty());
    Advance(a, 1, &events);
    EXPECT_EQ(events, (std::vector<std::string>{"Strike:"}));
    // AttackEnd lies at the clip's very end and fires in the step that reaches it, unlike events
    // inside the clip. A one-shot state does not loop, so no later step would begin there within
    // the clip.
    Advance(a, 63, &events);  // to 1.5 s exactly: the clip's end
    EXPECT_EQ(events, (std::vector<std::string>{"Strike:", "AttackEnd:"}));
    // The state's time keeps running past the end, to about 3.08 clip lengths here, and must not
    // fire anything again.
    Advance(a, 200, &events);
    EXPECT_EQ(events.size(), 2u);
    EXPECT_GT(a.NormalizedTime(), 1.0f);
}

TEST(AnimatorPlayer, PoseFollowsTheKeysAndBlendsAcrossAFade) {
    AnimatorPlayer a(Zombie());
    Advance(a, 64);  // idle at half its clip: neck at 20 degrees
    // Returns -1 for a joint the pose does not hold, which no real angle can equal, so a missing
    // joint fails the comparison instead of passing as unturned.
    auto angleOf = [](const std::vector<JointPose>& pose, const std::string& joint) {
        for (const auto& j : pose) {
            if (j.joint == joint) return Quat::Angle(Quat::Identity(), j.rotation);
        }
        return -1.0f;
    };
    auto pose = a.SamplePose();
    ASSERT_EQ(pose.size(), 1u);
    EXPECT_NEAR(angleOf(pose, "neck"), 20.0f, 0.01f);

    // Half-way into walk: the neck is between idle's 25 (by then) and walk's
    // 20; the hip, at rest in idle, is at half of walk's 15.
    a.CrossFade("walk", 0.5f);
    // 16 steps are 0.25 s, half of the 0.5 s fade. Idle has reached 1.25 of 2 s, so its neck is at
    // 0.625 of 40, or 25 degrees; walk is at 0.25, so its hip is half-way to 30.
    Advance(a, 16);
    pose = a.SamplePose();
    // The blended pose holds the joints of both states, including the hip that idle does not have.
    ASSERT_EQ(pose.size(), 2u);
    EXPECT_NEAR(angleOf(pose, "neck"), 0.5f * (25.0f + 20.0f), 0.3f);
    EXPECT_NEAR(angleOf(pose, "hip"), 0.5f * 15.0f, 0.3f);
}

// The joint-indexed sampling the Animator uses gives the pose by name exactly,
// at rest, mid-state and across a fade both ways, for one-, two- and three-axis keys.
TEST(AnimatorPlayer, SamplingByJointIndexMatchesThePoseByName) {
    const auto load = AnimatorController::FromText(R"({"name": "t", "default": "a", "states": [
        {"name": "a", "length": 1.0, "pose": {"x": [{"t": 0, "angles": [10, 0, 0]}, {"t": 1, "angles": [-35, 0, 0]}],
                                             "xz": [{"t": 0, "angles": [20, 0, 5]}, {"t": 1, "angles": [-60, 0, 12]}],
                                             "y": [{"t": 0, "angles": [0, 33, 0]}, {"t": 1, "angles": [0, -70, 0]}]}},
        {"name": "b", "length": 0.7, "pose": {"xyz": [{"t": 0, "angles": [10, 20, 30]}, {"t": 1, "angles": [-5, 8, 170]}],
                                             "xy": [{"t": 0, "angles": [-12, 40, 0]}, {"t": 1, "angles": [30, -9, 0]}],
                                             "z": [{"t": 0, "angles": [0, 0, 200]}, {"t": 1, "angles": [0, 0, -20]}],
                                             "x": [{"t": 0, "angles": [0, 0, 0]}, {"t": 1, "angles": [90, 0, 0]}]}}]})",
                                                   "t.json");
    ASSERT_NE(load.controller, nullptr) << load.error;
    AnimatorPlayer a(load.controller);
    // "x" has a track in both states, the next five in just one of them, and "unused" in neither,
    // so it must never be marked as posed.
    const std::vector<std::string> joints = {"x", "xz", "y", "xyz", "xy", "z", "unused"};
    // The map is made once and reused for both states and the fades between them, so it must not
    // depend on the state playing when it was made.
    const std::vector<int> map = a.JointTrackMap(joints);
    std::vector<Quat> out;
    std::vector<unsigned char> posed;
    // Samples both ways at the player's present time and compares joint by joint. An ASSERT that
    // fails in here leaves only the lambda, so the later stages still run.
    auto same = [&](const char* when) {
        SCOPED_TRACE(when);
        a.SampleJoints(map, joints.size(), out, posed);
        const auto pose = a.SamplePose();
        for (std::size_t j = 0; j < joints.size(); ++j) {
            const auto it = std::find_if(pose.begin(), pose.end(), [&](const JointPose& p) { return p.joint == joints[j]; });
            // A joint is flagged as posed exactly when the pose by name contains it. The rotation
            // is compared only then, since out has nothing to be matched with otherwise.
            ASSERT_EQ(posed[j] != 0, it != pose.end()) << joints[j];
            if (it != pose.end()) {
                // Equality, not a tolerance: the two ways of sampling have to agree on the value
                // itself.
                EXPECT_EQ(out[j], it->rotation) << joints[j];
            }
        }
    };
    same("at the start");
    a.Update(0.37f);
    same("mid-state");
    a.CrossFade("b", 0.4f);
    // 0.15 s into a 0.4 s fade, so both states contribute. The 0.5 s step further down carries it
    // past the end and leaves b alone.
    a.Update(0.15f);
    same("fading into b");
    a.Update(0.5f);
    same("in b");
    a.CrossFade("a", 0.3f);
    a.Update(0.1f);
    same("fading back");
    // The one-axis keys give Quat::Euler's values exactly.
    a.Play("a", 0.0f);
    // Play at time 0 puts the state on its first keys, so the expected angles can be read straight
    // from the JSON above.
    a.SampleJoints(map, joints.size(), out, posed);
    EXPECT_EQ(out[0], Quat::Euler(Vec3(10, 0, 0)));
    EXPECT_EQ(out[1], Quat::Euler(Vec3(20, 0, 5)));
    EXPECT_EQ(out[2], Quat::Euler(Vec3(0, 33, 0)));
}

// A state's variants: each player keeps to one by its seed, reports the state's
// own name, and a fade into the state it is already in changes nothing.
TEST(AnimatorPlayer, AVariantPlaysInItsStatesPlaceUnderTheStatesName) {
    const auto load = AnimatorController::FromText(R"({"name": "t", "default": "idle", "states": [
        {"name": "idle", "length": 1},
        {"name": "walk", "length": 1.6, "rootMotion": {"velocity": [0, 0, 0.6]}},
        {"name": "walk_b", "variantOf": "walk", "length": 1.9, "rootMotion": {"velocity": [0, 0, 0.6]}}]})", "t.json");
    ASSERT_NE(load.controller, nullptr) << load.error;
    std::vector<int> seen;
    for (std::uint32_t seed = 0; seed < 4; ++seed) {
        AnimatorPlayer a(load.controller);
        // The seed is set before the fade, because the variant is settled when the state is
        // entered.
        a.SetVariantSeed(seed);
        a.CrossFade("walk", 0.2f);
        a.Update(0.5f);
        EXPECT_EQ(a.CurrentStateName(), "walk");
        // The target runs during the fade, so the full 0.5 s counts: 0.5 / 1.6 is about 0.31 for
        // the plain walk and 0.5 / 1.9 about 0.26 for walk_b. The threshold of 0.3 tells them
        // apart, since the name cannot.
        const float t = a.NormalizedTime();
        seen.push_back(t > 0.3f ? 1 : 2);  // 0.3 of 1.6 s or of 1.9 s since the fade ended
        a.CrossFade("walk", 0.2f);  // already walking: no restart
        EXPECT_FALSE(a.IsInTransition());
        EXPECT_FLOAT_EQ(a.NormalizedTime(), t);
    }
    // Four seeds in a row must bring up both clips, or the seed would have no say in the choice.
    EXPECT_NE(std::count(seen.begin(), seen.end(), 1), 0);
    EXPECT_NE(std::count(seen.begin(), seen.end(), 2), 0);

    // The first names a state that does not exist. The second makes c a variant of b, itself a
    // variant, which is refused with the same message.
    for (const char* bad : {R"({"states": [{"name": "a", "length": 1, "variantOf": "nope"}]})",
                            R"({"states": [{"name": "a", "length": 1}, {"name": "b", "length": 1, "variantOf": "a"},
                                           {"name": "c", "length": 1, "variantOf": "b"}]})"}) {
        const auto refused = AnimatorController::FromText(bad, "bad.json");
        EXPECT_EQ(refused.controller, nullptr);
        EXPECT_NE(refused.error.find("/variantOf: no earlier state"), std::string::npos) << refused.error;
    }
}

}  // namespace
}  // namespace nw
