// The walk-mesh half of the horde workload: a 60 x 60 floor of 6 x 6 rooms
// with centred 1.5-wide doorways, N zombies each asking for a path to a player
// walking a loop, then stepping 0.03 along it. The whole frame, rays included,
// is measured in BM_Horde (HordeBench.cpp), which takes the workload from the
// functions in nw::horde at the end of this file.
//
//   ninja -C build/release nightward_bench && build/release/bench/nightward_bench --benchmark_filter=HordeNav\|HordePath
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "platform/nav/NavMesh.h"

namespace nw {
namespace {

constexpr float kRoom = 10.0f;       // units
constexpr int kRooms = 6;            // per side
constexpr float kWallHalf = 0.5f;    // walls are 1 thick, centred on the room lines
constexpr float kWallHeight = 3.0f;
constexpr float kDoorHalf = 0.75f;   // doorways are 1.5 wide
constexpr float kPlayerSpeed = 3.0f;  // units per second
constexpr float kZombieStep = 0.03f;  // units per frame
constexpr float kFrame = 1.0f / 60.0f;

NavBox Box(float x0, float x1, float y0, float y1, float z0, float z1) {
    return {{(x0 + x1) / 2, (y0 + y1) / 2, (z0 + z1) / 2}, {(x1 - x0) / 2, (y1 - y0) / 2, (z1 - z0) / 2}, {}};
}

// 1 floor and 124 walls: 4 solid outer ones, two per interior room edge.
NavMeshInput HordeFloor() {
    NavMeshInput in;
    const float size = kRoom * kRooms;
    in.boxes.push_back(Box(0, size, -1, 0, 0, size));
    for (int line = 0; line <= kRooms; ++line) {
        const float c = kRoom * static_cast<float>(line);
        if (line == 0 || line == kRooms) {
            in.boxes.push_back(Box(c - kWallHalf, c + kWallHalf, 0, kWallHeight, 0, size));
            in.boxes.push_back(Box(0, size, 0, kWallHeight, c - kWallHalf, c + kWallHalf));
            continue;
        }
        for (int seg = 0; seg < kRooms; ++seg) {
            const float a = kRoom * static_cast<float>(seg), mid = a + kRoom / 2, b = a + kRoom;
            in.boxes.push_back(Box(c - kWallHalf, c + kWallHalf, 0, kWallHeight, a, mid - kDoorHalf));
            in.boxes.push_back(Box(c - kWallHalf, c + kWallHalf, 0, kWallHeight, mid + kDoorHalf, b));
            in.boxes.push_back(Box(a, mid - kDoorHalf, 0, kWallHeight, c - kWallHalf, c + kWallHalf));
            in.boxes.push_back(Box(mid + kDoorHalf, b, 0, kWallHeight, c - kWallHalf, c + kWallHalf));
        }
    }
    return in;
}

NavMeshSettings HordeSettings() {
    NavMeshSettings s;
    s.agentRadius = 0.3f;
    return s;
}

// Null when the build failed (the build logs why).
const NavMesh* HordeMesh() {
    static const std::unique_ptr<NavMesh> mesh = NavMesh::Build(HordeFloor(), HordeSettings(), {false, ""}).mesh;
    return mesh.get();
}

// The player's closed loop: the centres of the 20 outer rooms, clockwise.
std::vector<Vec3> PlayerLoop() {
    std::vector<Vec3> loop;
    auto centre = [](int i, int j) { return Vec3{kRoom * (static_cast<float>(i) + 0.5f), 0, kRoom * (static_cast<float>(j) + 0.5f)}; };
    for (int i = 0; i < kRooms; ++i) loop.push_back(centre(i, 0));
    for (int j = 1; j < kRooms; ++j) loop.push_back(centre(kRooms - 1, j));
    for (int i = kRooms - 2; i >= 0; --i) loop.push_back(centre(i, kRooms - 1));
    for (int j = kRooms - 2; j >= 1; --j) loop.push_back(centre(0, j));
    return loop;
}

class Player {
public:
    Player() : loop_(PlayerLoop()), pos_(loop_[0]) {}
    Vec3 Position() const { return pos_; }
    void Advance(float dt) {
        float left = kPlayerSpeed * dt;
        while (left > 0) {
            const Vec3 target = loop_[(next_) % loop_.size()];
            const float d = Vec3::Distance(pos_, target);
            if (d <= left) {
                pos_ = target;
                left -= d;
                next_ = (next_ + 1) % loop_.size();
            } else {
                pos_ += (target - pos_) * (left / d);
                left = 0;
            }
        }
    }

private:
    std::vector<Vec3> loop_;
    Vec3 pos_;
    std::size_t next_ = 1;
};

// Random points inside rooms, clear of the walls by the agent radius.
std::vector<Vec3> Zombies(int n) {
    std::mt19937 rng(20261223);
    std::uniform_int_distribution<int> room(0, kRooms - 1);
    const float margin = kWallHalf + 0.35f;
    std::uniform_real_distribution<float> offset(margin, kRoom - margin);
    std::vector<Vec3> zombies;
    for (int i = 0; i < n; ++i) {
        zombies.push_back({kRoom * static_cast<float>(room(rng)) + offset(rng), 0,
                           kRoom * static_cast<float>(room(rng)) + offset(rng)});
    }
    return zombies;
}

void BM_HordeNavBuild(benchmark::State& state) {
    const NavMeshInput input = HordeFloor();
    int polygons = 0;
    for (auto _ : state) {
        NavMeshBuildResult r = NavMesh::Build(input, HordeSettings(), {false, ""});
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
    std::vector<Vec3> zombies = Zombies(n);
    Player player;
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

// The workload, for HordeBench.cpp (declared there).
namespace horde {
NavMeshInput Floor() { return HordeFloor(); }
NavMeshSettings Settings() { return HordeSettings(); }
std::vector<Vec3> ZombieStarts(int n) { return Zombies(n); }
std::vector<Vec3> PlayerPath() { return PlayerLoop(); }
}  // namespace horde

}  // namespace nw
