/*
 * Recorder turns its lifecycle callbacks into text entries in a process-wide journal, while
 * Stepper counts how far its coroutines and plain methods have run.
 */
#pragma once
// Components that record what the engine does to them.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"

namespace nw::test {

// Every callback appends "Name:Event" to one shared journal.
inline std::vector<std::string>& Journal() {
    // Lives until the process ends, so entries from one test stay there until something clears
    // them.
    static std::vector<std::string> journal;
    return journal;
}

class Recorder : public Component {
public:
    std::string label;
    int updates = 0;
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override {
        // Only the first update is noted, which keeps the journal from growing every frame; the
        // counter still advances each time.
        if (updates++ == 0) Note("Update");
    }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void Note(const std::string& what) { Journal().push_back((label.empty() ? Object()->Name() : label) + ":" + what); }
};

class Stepper : public Component {
public:
    int steps = 0;
    float waitSeconds = 1.0f;
    Routine CountSteps() {
        ++steps;  // runs at once, before the first wait
        co_await Wait(waitSeconds);
        ++steps;
        co_await NextFrame();
        ++steps;
    }
    Routine Forever() {
        while (true) {
            ++steps;
            co_await NextFrame();
        }
    }
    // From zero, steps reads 1 while Child waits, 11 when Child is done and 111 at the end.
    Routine Parent() {
        ++steps;
        co_await Child();
        steps += 100;
    }
    Routine Child() {
        co_await Wait(0.5);
        steps += 10;
    }
    void Tick() { ++steps; }
    void AddSteps(int n) { steps += n; }
};

}  // namespace nw::test
