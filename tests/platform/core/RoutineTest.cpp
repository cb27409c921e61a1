/*
 * Drives routines, which are coroutines run on behalf of a component, through a world stepped
 * frame by frame, and checks when their steps run and what ends them. SetUp gives each test a
 * fresh object with a Stepper, whose steps counter goes up as its routines advance, so an expected
 * count says how far they got. StartRoutine runs a routine up to its first wait before it returns;
 * later steps come from Frames, Seconds or world.Step.
 */
#include <gtest/gtest.h>

#include "TestComponents.h"
#include "support/WorldFixture.h"

namespace nw::test {
namespace {

class RoutineTest : public WorldFixture {
protected:
    Stepper* stepper = nullptr;
    void SetUp() override { stepper = world.CreateObject("S")->AddComponent<Stepper>(); }
};

TEST_F(RoutineTest, FirstStepRunsSynchronouslyAndTheWaitEndsOnItsBoundary) {
    stepper->waitSeconds = 1.0f;
    const RoutineHandle h = stepper->StartRoutine(stepper->CountSteps());
    EXPECT_EQ(stepper->steps, 1);
    EXPECT_TRUE(stepper->IsRunning(h));
    Frames(59);  // 0.983 s
    EXPECT_EQ(stepper->steps, 1);
    Frames(1);  // 1.000 s (a hair above, in float frame steps)
    EXPECT_EQ(stepper->steps, 2);
    Frames(1);
    EXPECT_EQ(stepper->steps, 3);
    EXPECT_FALSE(stepper->IsRunning(h));
}

TEST_F(RoutineTest, WaitsAreHonouredAtTinyTimeScales) {
    // One real frame may stand for any time here, so each step is one "long" frame.
    world.GetTime().maximumDeltaTime = 1e9f;
    for (const float scale : {0.00001f, 0.000001f}) {
        SCOPED_TRACE(scale);
        stepper->steps = 0;
        world.GetTime().timeScale = scale;
        stepper->StartRoutine(stepper->CountSteps());
        // At the first scale this is a single frame of 99,900 real seconds, which a lower
        // maximumDeltaTime would cut short.
        world.Step(0.999f / scale);  // 0.999 game seconds
        EXPECT_EQ(stepper->steps, 1);
        world.Step(0.002f / scale);  // 1.001
        EXPECT_EQ(stepper->steps, 2);
        // An ordinary 60 Hz frame at this scale still advances game time.
        const double before = world.GetTime().time;
        // At the smaller scale this frame adds about 1.7e-8 s, too little for a float clock past 1
        // s to register.
        world.Step(kFrame);
        EXPECT_GT(world.GetTime().time, before);
        EXPECT_EQ(stepper->steps, 3);
    }
}

TEST_F(RoutineTest, StopsOnDeactivationDestructionAndByHandle) {
    const RoutineHandle a = stepper->StartRoutine(stepper->Forever());
    Frames(3);
    // One step at the start and one in each of the 3 frames.
    EXPECT_EQ(stepper->steps, 4);
    stepper->StopRoutine(a);
    Frames(3);
    EXPECT_EQ(stepper->steps, 4);

    stepper->StartRoutine(stepper->Forever());
    stepper->Object()->SetActive(false);
    stepper->Object()->SetActive(true);  // reactivating does not bring it back
    Frames(3);
    // Just the new routine's first step was added.
    EXPECT_EQ(stepper->steps, 5);

    stepper->StartRoutine(stepper->Forever());
    world.Destroy(stepper->Object());
    Frames(3);
    EXPECT_EQ(world.Routines().RunningCount(), 0u);
}

TEST_F(RoutineTest, DisablingTheComponentDoesNotStopItsRoutines) {
    stepper->StartRoutine(stepper->Forever());
    stepper->SetEnabled(false);
    Frames(2);
    EXPECT_EQ(stepper->steps, 3);
}

TEST_F(RoutineTest, RoutinesOfOneComponentRunSideBySide) {
    stepper->StartRoutine(stepper->Forever());
    stepper->StartRoutine(stepper->Forever());
    Frames(2);
    // Two routines, each with one step at the start and one per frame: 2 * 3 = 6.
    EXPECT_EQ(stepper->steps, 6);
}

TEST_F(RoutineTest, NestedRoutineIsAwaitedAndTheParentContinuesInTheSameFrame) {
    stepper->StartRoutine(stepper->Parent());
    EXPECT_EQ(stepper->steps, 1);
    // 0.45 s and then 0.55 s lie on either side of the end of the nested wait, so the child's and
    // the parent's remaining steps both land in the second stretch.
    Seconds(0.45);
    EXPECT_EQ(stepper->steps, 1);
    Seconds(0.1);
    EXPECT_EQ(stepper->steps, 111);
}

TEST_F(RoutineTest, StoppingAParentStopsTheNestedRoutineItWaitsOn) {
    // Deactivating the owner, or stopping the parent by its handle.
    for (const bool deactivate : {true, false}) {
        SCOPED_TRACE(deactivate ? "owner deactivated" : "parent stopped");
        // The first pass leaves the object inactive, and an inactive object starts no routines.
        stepper->Object()->SetActive(true);
        stepper->steps = 0;
        const RoutineHandle h = stepper->StartRoutine(stepper->Parent());
        Seconds(0.2);
        if (deactivate) stepper->Object()->SetActive(false);
        else stepper->StopRoutine(h);
        Seconds(1.0);
        EXPECT_EQ(stepper->steps, 1);
        EXPECT_EQ(world.Routines().RunningCount(), 0u);
    }
}

TEST_F(RoutineTest, StartsByRegisteredNameAndLogsAnUnknownName) {
    EXPECT_TRUE(stepper->IsRunning(stepper->StartRoutine("Forever")));
    EXPECT_EQ(stepper->steps, 1);
    EXPECT_FALSE(stepper->IsRunning(stepper->StartRoutine("Stage99")));
    EXPECT_TRUE(log.Contains("No routine named Stage99 on Stepper"));
}

TEST_F(RoutineTest, InactiveObjectsStartNoRoutines) {
    stepper->Object()->SetActive(false);
    EXPECT_FALSE(stepper->IsRunning(stepper->StartRoutine(stepper->Forever())));
    EXPECT_EQ(stepper->steps, 0);
}

TEST_F(RoutineTest, RepeatingTimerCallsAfterTheDelayThenEveryInterval) {
    stepper->InvokeRepeating("Tick", 1.0f, 0.5f);
    // The checks sit 0.02 s, about one frame, to either side of the tick at 1.0, so float rounding
    // in the frame steps does not tip them.
    Seconds(0.98);
    EXPECT_EQ(stepper->steps, 0);
    Seconds(0.04);  // 1.02
    EXPECT_EQ(stepper->steps, 1);
    Seconds(1.0);  // 2.02: ticks at 1.5 and 2.0
    EXPECT_EQ(stepper->steps, 3);
    stepper->CancelInvoke();
    Seconds(1.0);
    EXPECT_EQ(stepper->steps, 3);
}

TEST_F(RoutineTest, RealTimeWaitIgnoresTheTimeScale) {
    struct RealWaiter : Component {
        bool done = false;
        Routine Run() {
            co_await WaitRealtime(0.5);
            done = true;
        }
    };
    auto* w = world.CreateObject("R")->AddComponent<RealWaiter>();
    world.GetTime().timeScale = 0.00001f;
    w->StartRoutine(w->Run());
    // 29 frames are 0.483 s and 31 are 0.517 s, either side of the 0.5 s wait, while game time
    // hardly moves.
    Frames(29);
    EXPECT_FALSE(w->done);
    Frames(2);
    EXPECT_TRUE(w->done);
}

TEST_F(RoutineTest, ARoutineThatDeactivatesItsOwnObjectStopsCleanly) {
    struct SelfStopper : Component {
        int after = 0;
        Routine Run() {
            co_await NextFrame();
            // A coroutine may be destroyed only while suspended, so the stop has to wait until
            // this step reaches its next co_await. The second increment is then not reached, which
            // leaves after at 1.
            Object()->SetActive(false);
            ++after;  // the rest of this step still runs
            co_await NextFrame();
            ++after;
        }
    };
    auto* s = world.CreateObject("X")->AddComponent<SelfStopper>();
    s->StartRoutine(s->Run());
    Frames(3);
    EXPECT_EQ(s->after, 1);
    EXPECT_EQ(world.Routines().RunningCount(), 0u);
}

}  // namespace
}  // namespace nw::test
