// The walk-mesh half of the horde workload: a 60 x 60 floor of 6 x 6 rooms
// with centred 1.5-wide doorways, N zombies each asking for a path to a player
// walking a loop, then stepping 0.03 along it. The whole frame, rays included,
// is measured in BM_Horde (HordeBench.cpp); both take the workload from
// HordeWorkload.h.
//
//   ninja -C build/release nightward_bench && build/release/bench/nightward_bench --benchmark_filter=HordeNav\|HordePath
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "HordeWorkload.h"
#include "platform/nav/NavMesh.h"

namespace nw {
namespace {

using namespace horde;

// Null when the build failed (the build logs why).
const NavMesh* HordeMesh() {
    static const std::unique_ptr<NavMesh> mesh = NavMesh::Build(Floor(), Settings(), {false, ""}).mesh;
    return mesh.get();
}

void BM_HordeNavBuild(benchmark::State& state) {
    const NavMeshInput input = Floor();
    int polygons = 0;
    for (auto _ : state) {
        NavMeshBuildResult r = NavMesh::Build(input, Settings(), {false, ""});
        if (!r.mesh) {
            state.SkipWithError(r.error.c_str());
            return;
        }
        polygons = r.mesh->PolygonCount();
        benchmark::DoNotOptimize(r.mesh);
    }
    state.counters["polygons"] = polygons;
    state.counters["boxes"] = static_cast<double>(input.boxes.size());
}
BENCHMARK(BM_HordeNavBuild)->Unit(benchmark::kMillisecond);

// One iteration is one frame: N path queries to the player and N moves.
void BM_HordePath(benchmark::State& state) {
    const NavMesh* mesh = HordeMesh();
    if (!mesh) {
        state.SkipWithError("the horde walk mesh did not build");
        return;
    }
    const int n = static_cast<int>(state.range(0));
    std::vector<Vec3> zombies = ZombieStarts(n);
    LoopWalker player;
    long long complete = 0, queries = 0;
    auto frame = [&]() {
        player.Advance(kFrame);
        const Vec3 target = player.Position();
        for (Vec3& z : zombies) {
            const NavPath path = mesh->FindPath(z, target);
            ++queries;
            if (path.status == NavPathStatus::Complete) ++complete;
            if (path.corners.size() >= 2) {
                const Vec3 d = path.corners[1] - path.corners[0];
                const float len = d.Magnitude();
                if (len > 1e-6f) z = path.corners[0] + d * (std::min(kZombieStep, len) / len);
            }
        }
    };
    for (int i = 0; i < 60; ++i) frame();  // warm-up, as the workload defines
    complete = queries = 0;
    for (auto _ : state) {
        frame();
        benchmark::ClobberMemory();
    }
    state.counters["per_path"] =
        benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["complete"] = queries ? static_cast<double>(complete) / static_cast<double>(queries) : 0.0;
}
// 600 timed frames after the 60 warm-up ones, as the workload defines.
BENCHMARK(BM_HordePath)->Arg(10)->Arg(50)->Arg(200)->Arg(1000)->Iterations(600)->Unit(benchmark::kMillisecond);

}  // namespace


}  // namespace nw
