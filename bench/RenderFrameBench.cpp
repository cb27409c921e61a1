// One rendered frame of a level at 1280x720 on whatever GL the machine has (on
// the build machines Mesa's software renderer through SDL's offscreen driver):
// the frame built from the world, culled, its shadow maps drawn, lit, post
// processed, and read back (the read-back makes the time the GPU's, not only
// the submission's). The level is loaded and stepped once; nothing moves, so a
// lamp's shadow faces stay cached as they do in a quiet room.
//
//   build/dev/bench/nightward_bench --benchmark_filter=BM_RenderFrame
//
// Args: the scene (0 Level_7, 1 Gallery, 2 Shadows, 3 Level_4) and shadows
// (0 off, 1 on). Counters: draw calls and triangles per frame, shadow tiles
// drawn per frame. BM_RenderZombies: twenty zombie figures in view.
#include <benchmark/benchmark.h>

#include <array>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/core/Log.h"
#include "platform/core/RegularFile.h"
#include "platform/core/World.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Renderer.h"
#include "platform/window/Window.h"

namespace nw {
namespace {

constexpr std::array<const char*, 4> kScenes{"Level_7", "Gallery", "Shadows", "Level_4"};

// A 1280x720 offscreen window; null (the benchmark skipped) without one.
std::unique_ptr<Window> OpenWindow(benchmark::State& state) {
    WindowConfig wc;
    wc.width = 1280;
    wc.height = 720;
    wc.offscreen = true;
    wc.vsync = false;
    std::unique_ptr<Window> window = Window::Create(wc);
    if (!window) state.SkipWithError("no window (no offscreen video driver)");
    return window;
}

// The renderer on the window (made before it, so it goes after it); false, the benchmark skipped, without GL 3.3.
bool Ready(benchmark::State& state, Window* window, Renderer& renderer) {
    if (window == nullptr) return false;
    if (renderer.Init(*window)) return true;
    state.SkipWithError("no OpenGL 3.3 context");
    return false;
}

// Steps the loaded world once, then times whole frames: built, drawn and read back.
void TimeFrames(benchmark::State& state, World& world, Renderer& renderer, Window& window, bool shadows) {
    world.Step(1.0f / 60.0f);
    RenderSystem* render = RenderSystem::Of(world);
    render->Attach(renderer, &window);
    RenderFrame frame;
    double calls = 0, triangles = 0, tiles = 0;
    for (auto _ : state) {
        render->BuildFrame(frame, Vec2(1280, 720));
        frame.shadows = shadows;
        renderer.Render(frame);
        benchmark::DoNotOptimize(renderer.ReadPixels());
        const RenderStats& s = renderer.Stats();
        calls += s.drawCalls + s.shadowDrawCalls;
        triangles += s.triangles + s.shadowTriangles;
        tiles += s.shadowTiles;
    }
    render->Detach();
    const double n = static_cast<double>(state.iterations());
    state.counters["draw_calls"] = calls / n;
    state.counters["triangles"] = triangles / n;
    state.counters["shadow_tiles"] = tiles / n;
}

void BM_RenderFrame(benchmark::State& state) {
    const char* name = kScenes[static_cast<std::size_t>(state.range(0))];
    LogCapture quiet;
    std::unique_ptr<Window> window = OpenWindow(state);
    Renderer renderer;
    if (!Ready(state, window.get(), renderer)) return;
    World world{WorldOptions{}};
    const auto path = std::filesystem::path(world.ContentDir()) / "scenes" / (std::string(name) + ".json");
    const RegularFile file = ReadRegularFile(path, 8u << 20);
    const nlohmann::json scene = file.Ok() ? nlohmann::json::parse(file.bytes, nullptr, false) : nlohmann::json();
    const std::string error = scene.is_discarded() || scene.is_null() ? "cannot read " + path.string()
                                                                      : world.LoadSceneJson(scene, name);
    if (!error.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    TimeFrames(state, world, renderer, *window, state.range(1) != 0);
}
BENCHMARK(BM_RenderFrame)
    ->ArgsProduct({{0, 1, 2, 3}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

// Twenty zombie figures in view: five rows of four on a lit floor, 3 to 9 m in
// front of the camera, under a lamp and a flashlight. Arg: shadows (0 off, 1 on).
void BM_RenderZombies(benchmark::State& state) {
    LogCapture quiet;
    std::unique_ptr<Window> window = OpenWindow(state);
    Renderer renderer;
    if (!Ready(state, window.get(), renderer)) return;
    nlohmann::json objects = nlohmann::json::parse(R"([
      {"name": "Floor", "position": [0, -0.1, 6], "scale": [14, 0.2, 14], "components": [{"type": "MeshRenderer", "texture": "planks"}]},
      {"name": "Lamp", "position": [0, 3, 6], "components": [{"type": "Light", "lightType": "Point", "range": 10, "intensity": 2}]},
      {"name": "Camera", "tag": "MainCamera", "position": [0, 1.6, 0], "rotation": [8, 0, 0],
       "components": [{"type": "Camera", "fieldOfView": 60},
                      {"type": "Light", "lightType": "Spot", "range": 18, "spotAngle": 50, "intensity": 3}]}])");
    for (int i = 0; i < 20; ++i)
        objects.push_back({{"name", "Z" + std::to_string(i)},
                           {"prefab", "ZombieFigure"},
                           {"position", {-1.8 + 1.2 * (i % 4), 0, 3 + 1.5 * (i / 4)}},
                           {"rotation", {0, 180, 0}}});
    World world{WorldOptions{}};
    const std::string error = world.LoadSceneJson({{"objects", objects}}, "Crowd");
    if (!error.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    TimeFrames(state, world, renderer, *window, state.range(0) != 0);
}
BENCHMARK(BM_RenderZombies)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
}  // namespace nw
