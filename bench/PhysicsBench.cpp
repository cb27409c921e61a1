// Cost of the physics queries the game makes most: rays against the horde
// floor (a 60 x 60 floor and 124 wall boxes, 6 x 6 rooms with doorways), the
// ground probe and one character-mover frame.
//
//   ninja -C build/release nightward_bench && build/release/bench/nightward_bench --benchmark_filter=Physics
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "platform/physics/CharacterMover.h"
#include "platform/physics/PhysicsWorld.h"

namespace nw {
namespace {

constexpr float kRoom = 10.0f;  // units
constexpr int kRooms = 6;
constexpr float kWallHalf = 0.5f;
constexpr float kWallHeight = 3.0f;
constexpr float kDoorHalf = 0.75f;

void AddBox(PhysicsWorld& w, float x0, float x1, float y0, float y1, float z0, float z1) {
    BodyDesc d;
    d.shapes.push_back(ShapeDesc::Box({(x1 - x0) / 2, (y1 - y0) / 2, (z1 - z0) / 2}));
    d.position = {(x0 + x1) / 2, (y0 + y1) / 2, (z0 + z1) / 2};
    w.CreateBody(d);
}

// The same floor as the horde benchmark: 1 floor box and 124 walls.
void BuildHordeFloor(PhysicsWorld& w) {
    const float size = kRoom * kRooms;
    AddBox(w, 0, size, -1, 0, 0, size);
    for (int line = 0; line <= kRooms; ++line) {
        const float c = kRoom * static_cast<float>(line);
        if (line == 0 || line == kRooms) {
            AddBox(w, c - kWallHalf, c + kWallHalf, 0, kWallHeight, 0, size);
            AddBox(w, 0, size, 0, kWallHeight, c - kWallHalf, c + kWallHalf);
            continue;
        }
        for (int seg = 0; seg < kRooms; ++seg) {
            const float a = kRoom * static_cast<float>(seg), mid = a + kRoom / 2, b = a + kRoom;
            AddBox(w, c - kWallHalf, c + kWallHalf, 0, kWallHeight, a, mid - kDoorHalf);
            AddBox(w, c - kWallHalf, c + kWallHalf, 0, kWallHeight, mid + kDoorHalf, b);
            AddBox(w, a, mid - kDoorHalf, 0, kWallHeight, c - kWallHalf, c + kWallHalf);
            AddBox(w, mid + kDoorHalf, b, 0, kWallHeight, c - kWallHalf, c + kWallHalf);
        }
    }
}

struct RayCase {
    Vec3 origin, direction;
};

std::vector<RayCase> RandomRays(int count) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> pos(1.0f, 59.0f), ang(-1.0f, 1.0f);
    std::vector<RayCase> rays;
    for (int i = 0; i < count; ++i) {
        const Vec3 o(pos(rng), 1.5f, pos(rng));
        const Vec3 target(pos(rng), 1.5f, pos(rng));
        rays.push_back({o, (target - o).Normalized()});
    }
    return rays;
}

// A zombie's line of sight: 30 units toward the player, most rays end on a wall.
void BM_PhysicsRaySight(benchmark::State& state) {
    PhysicsWorld w;
    BuildHordeFloor(w);
    const auto rays = RandomRays(1024);
    std::size_t i = 0, hits = 0;
    for (auto _ : state) {
        const RayCase& r = rays[i++ & 1023];
        const auto hit = w.Raycast(r.origin, r.direction, 30.0f);
        hits += hit.has_value();
        benchmark::DoNotOptimize(hit);
    }
    state.counters["hit_share"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_PhysicsRaySight);

// The door probe: 1.7 units ahead.
void BM_PhysicsRayShort(benchmark::State& state) {
    PhysicsWorld w;
    BuildHordeFloor(w);
    const auto rays = RandomRays(1024);
    std::size_t i = 0;
    for (auto _ : state) {
        const RayCase& r = rays[i++ & 1023];
        benchmark::DoNotOptimize(w.Raycast(r.origin, r.direction, 1.7f));
    }
}
BENCHMARK(BM_PhysicsRayShort);

// The interaction ray straight down the length of the floor, through every room.
void BM_PhysicsRayLongAll(benchmark::State& state) {
    PhysicsWorld w;
    BuildHordeFloor(w);
    for (auto _ : state) {
        benchmark::DoNotOptimize(w.RaycastAll({30, 1.5f, 0.2f}, {0, 0, 1}, 60.0f));
    }
}
BENCHMARK(BM_PhysicsRayLongAll);

// The player's ground probe.
void BM_PhysicsGroundProbe(benchmark::State& state) {
    PhysicsWorld w;
    BuildHordeFloor(w);
    for (auto _ : state) {
        benchmark::DoNotOptimize(w.CheckSphere({5, 0.1f, 5}, 0.2f, LayerMask::Of(0)));
    }
}
BENCHMARK(BM_PhysicsGroundProbe);

// One frame of the player walking along a wall with the constant downward pull.
void BM_PhysicsMoverFrame(benchmark::State& state) {
    PhysicsWorld w;
    BuildHordeFloor(w);
    MoverDesc d;
    d.position = {5, 1.1f, 5};
    CharacterMover m(w, d);
    constexpr float kFrame = 1.0f / 60.0f;
    int frame = 0;
    for (auto _ : state) {
        // Back and forth across a room, into its walls.
        const float dir = (frame++ / 240) % 2 == 0 ? 1.0f : -1.0f;
        m.Move(Vec3(2.9f * dir, -200.0f, 1.0f * dir) * kFrame, kFrame);
    }
    benchmark::DoNotOptimize(m.Position());
}
BENCHMARK(BM_PhysicsMoverFrame);

// One fixed step with 50 loose crates resting or falling on the floor.
void BM_PhysicsStep50Crates(benchmark::State& state) {
    PhysicsWorld w;
    BuildHordeFloor(w);
    for (int i = 0; i < 50; ++i) {
        BodyDesc d;
        d.type = BodyType::Dynamic;
        d.shapes.push_back(ShapeDesc::Box({0.25f, 0.25f, 0.25f}));
        d.position = {2.0f + static_cast<float>(i % 10) * 5.5f, 0.3f + static_cast<float>(i / 10),
                      3.0f + static_cast<float>(i / 10) * 9.0f};
        w.CreateBody(d);
    }
    for (auto _ : state) w.Step();
}
BENCHMARK(BM_PhysicsStep50Crates);

}  // namespace
}  // namespace nw
