#pragma once
// Small behaviours for the "Sandbox" scene, which shows the engine at work:
// per-frame updates, timed routines, named routines and a call list.
#include "platform/core/CallList.h"
#include "platform/core/Component.h"

namespace nw::sandbox {

class Spinner : public Component {
public:
    Vec3 degreesPerSecond{0, 45, 0};
    void Update() override;
};

class Blinker : public Component {
public:
    Ref<SceneObject> target;
    float interval = 0.5f;  // game seconds between toggles
    int blinks = 0;
    void Start() override;
    Routine Blink();
};

class Counter : public Component {
public:
    int count = 0;
    void Increment();
    void Add(int amount);
};

class Countdown : public Component {
public:
    float seconds = 1.0f;  // game seconds before onDone runs
    CallList onDone;
    void Start() override;
    Routine Run();
};

// Runs the routine named "Stage" + number, the way the story director does.
class StageRunner : public Component {
public:
    int stage = 0;
    void GoToStage(int number);
    Routine Stage1();
    Routine Stage2();
};

}  // namespace nw::sandbox
