// The engine's own per-frame cost: updating components and waiting routines.
// One benchmark iteration is one frame.
#include <benchmark/benchmark.h>

#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace nw {
namespace {

// Each Update reads and rewrites the object's local position, so a measured frame includes
// transform work as well as the call itself.
class Drifter : public Component {
public:
    float speed = 1.0f;
    void Update() override {
        Transform& t = GetTransform();
        t.SetLocalPosition(t.LocalPosition() + Vec3(0, 0, speed * GetWorld().GetTime().deltaTime));
    }
};

// The loop starts a new long wait whenever one ends, so the routine never finishes and the number
// of waiting routines stays constant.
class Sleeper : public Component {
public:
    Routine Sleep() {
        while (true) co_await Wait(1000.0);
    }
};

void BM_FrameWithUpdatingComponents(benchmark::State& state) {
    World world;
    const auto n = state.range(0);
    for (int64_t i = 0; i < n; ++i) world.CreateObject("Drifter")->AddComponent<Drifter>();
    // One step runs before the timed loop, which keeps the cost of the first frame after creation
    // out of the figures.
    world.Step(1.0f / 60.0f);
    for (auto _ : state) world.Step(1.0f / 60.0f);
    state.SetComplexityN(n);
    // The inverted rate is time per component: 10,000 components in a 200 microsecond frame show
    // as 20n, that is 20 nanoseconds.
    state.counters["ns_per_component"] =
        benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameWithUpdatingComponents)->Arg(1000)->Arg(10000)->Arg(40000)->Unit(benchmark::kMicrosecond)->Complexity();

void BM_FrameWithWaitingRoutines(benchmark::State& state) {
    World world;
    const auto n = state.range(0);
    SceneObject* host = world.CreateObject("Host");
    auto* sleeper = host->AddComponent<Sleeper>();
    // All n routines hang on a single component, so the growth measured comes from routines, not
    // from objects.
    for (int64_t i = 0; i < n; ++i) sleeper->StartRoutine(sleeper->Sleep());
    world.Step(1.0f / 60.0f);
    for (auto _ : state) world.Step(1.0f / 60.0f);
    state.SetComplexityN(n);
}
BENCHMARK(BM_FrameWithWaitingRoutines)->Arg(1000)->Arg(10000)->Arg(40000)->Unit(benchmark::kMicrosecond)->Complexity();

// Destroying an object with N children (a big scene being unloaded): linear in N.
void BM_DestroyObjectWithManyChildren(benchmark::State& state) {
    World world;
    const auto n = state.range(0);
    for (auto _ : state) {
        state.PauseTiming();
        SceneObject* parent = world.CreateObject("Parent");
        for (int64_t i = 0; i < n; ++i) world.CreateObject("Child", parent);
        // Stepping here, while the clock is paused, keeps the new objects' first frame out of the
        // unloading cost.
        world.Step(1.0f / 60.0f);
        state.ResumeTiming();
        world.Destroy(parent);
        // This step is timed too, so destruction work left for the frame after Destroy still
        // counts.
        world.Step(1.0f / 60.0f);
    }
    state.SetComplexityN(n);
}
BENCHMARK(BM_DestroyObjectWithManyChildren)->Arg(10000)->Arg(50000)->Arg(200000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace
}  // namespace nw
