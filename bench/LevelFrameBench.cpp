// One whole game frame of the Gallery's cellar fight, zombies awake and
// following the player: every component's updates and routines, the fixed
// physics steps, the walk mesh's paths and door probes, the animators posing
// their figures, the audio voices on the null device; no rendering (a headless
// world). The whole Gallery is loaded, as the game plays it. The player walks a
// round in the cellar faster than a zombie walks, so the zombies follow it for
// good; their melee range is zero, so nobody dies. One benchmark iteration is
// one frame of 1/60 s after 240 warm-up frames (the zombies open the vault
// door and come through).
//
//   cmake --preset release && cmake --build --preset release -j4
//   build/release/bench/nightward_bench --benchmark_filter=BM_LevelFrame
//
// Arg: the number of zombies (2: the cellar's pair; 50: the stress variant, 48
// more standing in the vault). Counters: following (zombies following at the
// end), us_per_zombie.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "enemies/Enemy.h"
#include "platform/core/Log.h"
#include "platform/core/RegularFile.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "settings/Tags.h"

namespace nw {
namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kWarmUpFrames = 240;
constexpr float kFloor = -1.5f;                 // the cellar's floor
constexpr float kRoundX = -13.6f, kRoundZ = 2.6f;  // the middle of the player's round
constexpr float kRoundRadius = 1.8f;
constexpr float kPlayerTurn = 0.5f;  // radians per second: 0.9 units a second

// The Gallery with every zombie told to follow far and strike never, and the
// stress variant's extra zombies on a grid in the vault, clear of the two.
std::string CellarScene(World& world, int zombies, nlohmann::json& scene) {
    const auto path = std::filesystem::path(world.ContentDir()) / "scenes" / "Gallery.json";
    const RegularFile file = ReadRegularFile(path, 8u << 20);
    if (!file.Ok()) return "cannot read " + path.string();
    scene = nlohmann::json::parse(file.bytes, nullptr, false);
    if (scene.is_discarded()) return path.string() + " is not JSON";
    nlohmann::json* objects = nullptr;
    for (nlohmann::json& o : scene["objects"])
        if (o.value("name", "") == "Objects") objects = &o["children"];
    if (!objects) return "the Gallery has no Objects";
    std::vector<std::pair<float, float>> taken;
    for (const nlohmann::json& o : *objects)
        if (o.value("prefab", "") == "Zombie") taken.emplace_back(o["position"][0], o["position"][2]);
    int extra = zombies - static_cast<int>(taken.size());
    for (float z = -11.4f; z <= -3.6f && extra > 0; z += 0.9f) {
        for (float x = -16.5f; x <= -11.0f && extra > 0; x += 0.9f) {
            if (x < -14.0f && z > -8.8f && z < -7.3f) continue;  // the partition
            bool clear = true;
            for (const auto& [tx, tz] : taken) clear = clear && std::hypot(x - tx, z - tz) > 0.8f;
            if (!clear) continue;
            taken.emplace_back(x, z);
            objects->push_back({{"prefab", "Zombie"},
                                {"name", "Zombie_" + std::to_string(extra)},
                                {"position", {x, kFloor, z}}});
            --extra;
        }
    }
    for (nlohmann::json& o : *objects)
        if (o.value("prefab", "") == "Zombie")
            o["components"] = {{{"type", "Enemy"}, {"followDistance", 40}, {"attackDistance", 0.0}}};
    return {};
}

void BM_LevelFrame(benchmark::State& state) {
    const int zombies = static_cast<int>(state.range(0));
    LogCapture quiet;  // the zombies' and the rig's start-up lines stay out of the table
    World world{WorldOptions{}};
    nlohmann::json scene;
    std::string error = CellarScene(world, zombies, scene);
    if (error.empty()) error = world.LoadSceneJson(scene, "Gallery");
    if (!error.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    SceneObject* player = world.FindWithTag(tags::Playr);
    if (!player) {
        state.SkipWithError("no player in the Gallery");
        return;
    }
    float angle = 0;
    const auto frame = [&] {
        angle += kPlayerTurn * kFrame;
        player->transform.SetPosition(
            {kRoundX + kRoundRadius * std::cos(angle), kFloor + 0.9f, kRoundZ + kRoundRadius * std::sin(angle)});
        world.Step(kFrame);
    };
    frame();
    std::vector<Enemy*> enemies;
    for (SceneObject* o : world.FindObjectsWithTag(tags::Enemy))
        if (Enemy* e = o->GetComponent<Enemy>()) enemies.push_back(e);
    for (Enemy* e : enemies) e->AttackPlayer();  // as the first shot would
    for (int i = 0; i < kWarmUpFrames; ++i) frame();
    for (auto _ : state) frame();

    int following = 0;
    for (SceneObject* o : world.FindObjectsWithTag(tags::Enemy))
        if (Enemy* e = o->GetComponent<Enemy>(); e && e->isFollowRoutine()) ++following;
    state.counters["zombies"] = static_cast<double>(enemies.size());
    state.counters["following"] = following;
    state.counters["us_per_zombie"] = benchmark::Counter(
        static_cast<double>(zombies), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_LevelFrame)->Arg(2)->Arg(50)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace nw
