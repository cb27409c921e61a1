#include "sandbox/SandboxComponents.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"

namespace nw::sandbox {

void Spinner::Update() { GetTransform().Rotate(degreesPerSecond * GetWorld().GetTime().deltaTime); }

void Blinker::Start() { StartRoutine(Blink()); }

Routine Blinker::Blink() {
    while (true) {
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

NW_COMPONENT(Spinner) { type.Field("degreesPerSecond", &Spinner::degreesPerSecond); }

NW_COMPONENT(Blinker) {
    type.Field("target", &Blinker::target);
    type.Field("interval", &Blinker::interval);
    type.Field("blinks", &Blinker::blinks);
    type.Op("Blink", &Blinker::Blink);
}

NW_COMPONENT(Counter) {
    type.Field("count", &Counter::count);
    type.Op("Increment", &Counter::Increment);
    type.Op("Add", &Counter::Add);
}

NW_COMPONENT(Countdown) {
    type.Field("seconds", &Countdown::seconds);
    type.Field("onDone", &Countdown::onDone);
}

NW_COMPONENT(StageRunner) {
    type.Field("stage", &StageRunner::stage);
    type.Op("GoToStage", &StageRunner::GoToStage);
    type.Op("Stage1", &StageRunner::Stage1);
    type.Op("Stage2", &StageRunner::Stage2);
}

}  // namespace nw::sandbox
