/*
 * Small components that show per-frame updates, timed waits, routines started by name and a call
 * list run after a delay.
 */
#include "sandbox/SandboxComponents.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"

namespace nw::sandbox {

void Spinner::Update() { GetTransform().Rotate(degreesPerSecond * GetWorld().GetTime().deltaTime); }

void Blinker::Start() { StartRoutine(Blink()); }

Routine Blinker::Blink() {
    while (true) {
        // Waiting first puts the first toggle one interval after Start. The target is read afresh
        // each round, so an empty one skips the toggle and the count without ending the loop.
        co_await Wait(interval);
        if (SceneObject* t = target.Get()) {
            t->SetActive(!t->ActiveSelf());
            ++blinks;
        }
    }
}

void Counter::Increment() { Add(1); }

void Counter::Add(int amount) {
    count += amount;
    Log("Counter " + std::to_string(count));
}

void Countdown::Start() { StartRoutine(Run()); }

Routine Countdown::Run() {
    co_await Wait(seconds);
    Log("Countdown done");
    onDone.Invoke();
}

void StageRunner::GoToStage(int number) {
    stage = number;
    Log("Go To Stage " + std::to_string(number));
    // The number must match a routine's name: 1 starts Stage1, which after half a second calls
    // this again with 2.
    StartRoutine("Stage" + std::to_string(number));
}

Routine StageRunner::Stage1() {
    co_await Wait(0.5);
    GoToStage(2);
}

Routine StageRunner::Stage2() {
    co_await NextFrame();
    Log("Sandbox complete");
}

NW_COMPONENT(Spinner) { NW_FIELDS(type, degreesPerSecond); }

NW_COMPONENT(Blinker) {
    NW_FIELDS(type, target);
    NW_FIELDS(type, interval);
    NW_FIELDS(type, blinks);
    NW_OPS(type, Blink);
}

NW_COMPONENT(Counter) {
    NW_FIELDS(type, count);
    NW_OPS(type, Increment);
    NW_OPS(type, Add);
}

NW_COMPONENT(Countdown) {
    NW_FIELDS(type, seconds);
    NW_FIELDS(type, onDone);
}

NW_COMPONENT(StageRunner) {
    NW_FIELDS(type, stage);
    NW_OPS(type, GoToStage);
    NW_OPS(type, Stage1);
    NW_OPS(type, Stage2);
}

}  // namespace nw::sandbox
