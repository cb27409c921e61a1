/*
 * Runs tween routines frame by frame and checks which values reach the callback and when each
 * routine ends. Starting a routine runs it up to its first wait, so the first value arrives before
 * any frame has passed. The callback steers the tween by its result: true carries on, false ends
 * it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "TestComponents.h"
#include "platform/core/Tween.h"
#include "support/WorldFixture.h"

namespace nw::test {
namespace {

class TweenTest : public WorldFixture {
protected:
    // Serves only as the component that hosts the routines; its own counters are not used here.
    Stepper* owner = nullptr;
    std::vector<float> seen;
    void SetUp() override { owner = world.CreateObject("T")->AddComponent<Stepper>(); }
    tween::Apply Record() {
        // Captures the fixture, so the routine must not outlive it. Returning true leaves the
        // ending to the tween's duration.
        return [this](float t) {
            seen.push_back(t);
            return true;
        };
    }
};

TEST_F(TweenTest, SteppedAppliesZeroFirstAndStopsJustShortOfOne) {
    // 0.1 s at 60 frames per second: 0, 1/6, ... 5/6, then t reaches 1 and nothing more is applied.
    const RoutineHandle h = owner->StartRoutine(tween::Stepped(0.1f, Record()));
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], 0.0f);
    Frames(10);
    EXPECT_FALSE(owner->IsRunning(h));
    ASSERT_GE(seen.size(), 6u);
    EXPECT_LE(seen.size(), 7u);  // float frame sums may land just under 1 once more
    EXPECT_LT(seen.back(), 1.0f);
    // Each frame advances t by (1/60) / 0.1, about 0.167.
    for (std::size_t i = 1; i < seen.size(); ++i) EXPECT_NEAR(seen[i] - seen[i - 1], kFrame / 0.1f, 1e-4f);
}

TEST_F(TweenTest, TimedEndsExactlyOnItsTarget) {
    const RoutineHandle h = owner->StartRoutine(tween::Timed(0.1f, Record()));
    Frames(10);
    EXPECT_FALSE(owner->IsRunning(h));
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front(), 0.0f);
    EXPECT_EQ(seen.back(), 1.0f);
    // The final value is applied once, not repeated on later frames.
    EXPECT_EQ(std::count(seen.begin(), seen.end(), 1.0f), 1);
}

TEST_F(TweenTest, EaseOutMovesAShareOfTheRestEachFrameUntilArrived) {
    float value = 0.0f;
    const RoutineHandle h = owner->StartRoutine(tween::EaseOut(6.0f, [&](float k) {
        // With k near 0.1 the remaining gap shrinks to 0.9 of itself per frame, so it falls below
        // 0.01 after about 44 frames, well inside the 61 run below.
        if (1.0f - value <= 0.01f) return false;
        value += (1.0f - value) * k;
        return true;
    }));
    EXPECT_NEAR(value, 0.0f, 1e-6f);  // no frame time has passed yet in the first frame
    Frames(1);
    EXPECT_NEAR(value, 0.1f, 1e-4f);  // 1/60 x 6 of the way
    Frames(60);
    EXPECT_FALSE(owner->IsRunning(h));
    EXPECT_GT(value, 0.99f);
}

TEST_F(TweenTest, ClocksAndEarlyStops) {
    struct Case {
        const char* name;
        tween::Clock clock;
        float timeScale;
        bool finished;
    };
    for (const Case c : {Case{"game time at scale 1", tween::Clock::Game, 1.0f, true},
                         Case{"game time nearly paused", tween::Clock::Game, 0.00001f, false},
                         Case{"real time nearly paused", tween::Clock::Real, 0.00001f, true}}) {
        SCOPED_TRACE(c.name);
        world.GetTime().timeScale = c.timeScale;
        seen.clear();
        const RoutineHandle h = owner->StartRoutine(tween::Stepped(0.5f, Record(), c.clock));
        // Forty frames are about 0.67 s, enough for the 0.5 s tween. At scale 0.00001 game time
        // barely moves, so only the real clock finishes.
        Frames(40);
        EXPECT_EQ(!owner->IsRunning(h), c.finished);
        // The nearly paused case is still running here; left alone, it would keep adding to seen
        // during the next case.
        owner->StopRoutine(h);
    }
    world.GetTime().timeScale = 1.0f;
    int calls = 0;
    // The third call returns false, which ends the routine long before its one second is up.
    const RoutineHandle h = owner->StartRoutine(tween::Stepped(1.0f, [&](float) { return ++calls < 3; }));
    Frames(10);
    EXPECT_EQ(calls, 3);
    EXPECT_FALSE(owner->IsRunning(h));
}

}  // namespace
}  // namespace nw::test
