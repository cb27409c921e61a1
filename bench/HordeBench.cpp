// The horde workload, whole: per frame and per zombie a sight ray toward the
// player (30 units), a path query to the player on the walk mesh, a door-probe
// ray along its facing (1.7 units) and a 0.03-unit step along the path's first
// segment. 6 x 6 rooms of 10 x 10 with centred doorways; the walls are static
// boxes in a PhysicsWorld and walk-mesh input at once. The zombies have no
// physics bodies. One benchmark iteration is one frame of 1/60 s after 60
// warm-up frames; 600 frames are timed.
//
//   cmake --preset release && cmake --build --preset release -j4
//   build/release/bench/nightward_bench --benchmark_filter=BM_Horde/
//
// Counters: mean_ms and median_ms per frame, us_per_zombie (mean), build_ms
// (walk-mesh build of the floor, no cache), in_sight (share of sight rays that
// reach the player), probe_hits, shared (share of paths read from the frame's
// shared search rather than searched alone). Each run also prints a table line.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

#include "HordeWorkload.h"
#include "platform/nav/NavMesh.h"
#include "platform/physics/PhysicsWorld.h"

namespace nw {
namespace {

using horde::kFrame;
using horde::kWarmUpFrames;
using horde::kZombieStep;
using horde::LoopWalker;

constexpr float kSightLength = 30.0f;   // units
constexpr float kProbeLength = 1.7f;    // units
constexpr float kEyeHeight = 1.5f;      // rays run above the floor, through the walls

struct Zombie {
    Vec3 position;
    Vec3 facing{0, 0, 1};
};

struct HordeLevel {
    PhysicsWorld physics;
    std::unique_ptr<NavMesh> mesh;
    double buildMs = 0;
    std::size_t boxes = 0;
};

// The walls as static boxes and the walk mesh, built from one geometry list.
std::unique_ptr<HordeLevel> BuildLevel() {
    auto level = std::make_unique<HordeLevel>();
    const NavMeshInput input = horde::Floor();
    for (const NavBox& b : input.boxes) {
        BodyDesc d;
        d.shapes.push_back(ShapeDesc::Box(b.halfExtents));
        d.position = b.center;
        d.rotation = Quat::Euler(b.eulerDegrees);
        level->physics.CreateBody(d);
    }
    level->boxes = input.boxes.size();
    NavMeshBuildResult r = NavMesh::Build(input, horde::Settings(), {false, ""});
    level->buildMs = r.milliseconds;
    level->mesh = std::move(r.mesh);
    return level;
}

void BM_Horde(benchmark::State& state) {
    const std::unique_ptr<HordeLevel> level = BuildLevel();
    if (!level->mesh) {
        state.SkipWithError("the horde walk mesh did not build");
        return;
    }
    const PhysicsWorld& physics = level->physics;
    const NavMesh& mesh = *level->mesh;
    const int n = static_cast<int>(state.range(0));
    std::vector<Zombie> zombies;
    for (Vec3 p : horde::ZombieStarts(n)) zombies.push_back({p});
    LoopWalker player;
    const Vec3 eye{0, kEyeHeight, 0};
    long long seen = 0, probed = 0;

    auto frame = [&]() {
        player.Advance(kFrame);
        const Vec3 target = player.Position();
        for (Zombie& z : zombies) {
            const Vec3 toPlayer = target - z.position;
            // In sight: within the ray's reach and no wall before the player
            // (a wall behind the player hides nothing).
            const float playerDistance = toPlayer.Magnitude();
            const std::optional<RaycastHit> wall = physics.Raycast(z.position + eye, toPlayer, kSightLength);
            if (playerDistance <= kSightLength && (!wall || wall->distance >= playerDistance)) ++seen;
            const NavPath path = mesh.FindPath(z.position, target);
            if (physics.Raycast(z.position + eye, z.facing, kProbeLength)) ++probed;
            if (path.corners.size() >= 2) {
                Vec3 d = path.corners[1] - path.corners[0];
                d.y = 0;
                const float len = d.Magnitude();
                if (len > 1e-6f) {
                    z.facing = d / len;
                    z.position = path.corners[0] + z.facing * std::min(kZombieStep, len);
                }
            }
        }
    };

    for (int i = 0; i < kWarmUpFrames; ++i) frame();
    seen = probed = 0;
    const NavQueryStats before = mesh.QueryStats();
    std::vector<double> frameMs;
    frameMs.reserve(static_cast<std::size_t>(state.max_iterations));
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        frame();
        benchmark::ClobberMemory();
        frameMs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    if (frameMs.empty()) return;

    double sum = 0;
    for (double ms : frameMs) sum += ms;
    const double mean = sum / static_cast<double>(frameMs.size());
    std::vector<double> sorted = frameMs;
    std::nth_element(sorted.begin(), sorted.begin() + static_cast<long>(sorted.size() / 2), sorted.end());
    const double median = sorted[sorted.size() / 2];
    const double perZombieUs = mean * 1000.0 / n;
    const double frames = static_cast<double>(frameMs.size());
    state.counters["mean_ms"] = mean;
    state.counters["median_ms"] = median;
    state.counters["us_per_zombie"] = perZombieUs;
    state.counters["build_ms"] = level->buildMs;
    state.counters["in_sight"] = static_cast<double>(seen) / (frames * n);
    state.counters["probe_hits"] = static_cast<double>(probed) / (frames * n);
    // Paths read from the frame's shared search (the rest were searched alone).
    const NavQueryStats& after = mesh.QueryStats();
    state.counters["shared"] = static_cast<double>(after.sharedAnswers - before.sharedAnswers) / (frames * n);
    std::fprintf(stderr, "horde N=%-5d mean %8.3f ms  median %8.3f ms  %7.2f us/zombie  walk-mesh build %6.1f ms (%zu boxes)\n",
                 n, mean, median, perZombieUs, level->buildMs, level->boxes);
}
// 600 timed frames after the 60 warm-up ones, as the workload defines.
BENCHMARK(BM_Horde)->Arg(10)->Arg(50)->Arg(200)->Arg(1000)->Iterations(600)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace nw
