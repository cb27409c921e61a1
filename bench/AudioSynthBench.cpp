// Synthesis of the game's whole sound set, as done once at start-up, and the
// per-frame cost of the engine's voice clocks.
//
//   ninja -C build/release nightward_bench && build/release/bench/nightward_bench --benchmark_filter=Audio
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/audio/AudioEngine.h"
#include "platform/audio/ClipBaker.h"
#include "platform/audio/ClipRecipe.h"

namespace nw {
namespace {

const std::string kFolder = std::string(NW_CONTENT_DIR) + "/audio";

std::vector<ClipRecipe> ContentRecipes() {
    std::vector<ClipRecipe> recipes;
    for (const auto& entry : std::filesystem::directory_iterator(kFolder)) {
        if (entry.path().extension() != ".json") continue;
        ClipRecipeLoad load = ReadClipRecipeFile(entry.path().string());
        for (auto& r : load.recipes) recipes.push_back(std::move(r));
    }
    return recipes;
}

// Samples only: the recipes are read once beforehand.
void BM_AudioSynthContentSet(benchmark::State& state) {
    const std::vector<ClipRecipe> recipes = ContentRecipes();
    double seconds = 0;
    for (const ClipRecipe& r : recipes) seconds += r.length;
    for (auto _ : state) {
        for (const ClipRecipe& r : recipes) benchmark::DoNotOptimize(SynthesizeClip(r));
    }
    state.counters["clips"] = static_cast<double>(recipes.size());
    state.counters["audio_s"] = seconds;
}
BENCHMARK(BM_AudioSynthContentSet)->Unit(benchmark::kMillisecond);

// What start-up pays: read every file, synthesise, add to the clip library.
void BM_AudioLoadContentFolder(benchmark::State& state) {
    for (auto _ : state) {
        auto audio = AudioEngine::Open(AudioEngine::Backend::Null);
        benchmark::DoNotOptimize(LoadClipRecipeFolder(*audio, kFolder));
    }
}
BENCHMARK(BM_AudioLoadContentFolder)->Unit(benchmark::kMillisecond);

std::vector<std::string> ContentFiles() {
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(kFolder))
        if (entry.path().extension() == ".json") files.push_back(entry.path().string());
    std::sort(files.begin(), files.end());
    return files;
}

// What a start-up pays to know the recipes: parsing every file (before), or
// reading the index the cache keeps of them (after, from the second start on).
void BM_AudioStartParseRecipes(benchmark::State& state) {
    const std::vector<std::string> files = ContentFiles();
    for (auto _ : state)
        for (const std::string& f : files) benchmark::DoNotOptimize(ReadClipRecipeFile(f));
}
BENCHMARK(BM_AudioStartParseRecipes)->Unit(benchmark::kMillisecond);

void BM_AudioStartReadIndex(benchmark::State& state) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "nw-bench-sound-index";
    std::filesystem::remove_all(dir);
    const std::vector<std::string> files = ContentFiles();
    ClipBaker baker(dir.string());
    {
        std::vector<ClipRecipe> all;
        for (const std::string& f : files)
            for (ClipRecipe& r : ReadClipRecipeFile(f).recipes) all.push_back(std::move(r));
        baker.WriteIndex(files, all, {});
    }
    for (auto _ : state) {
        std::vector<ClipRecipe> recipes;
        std::vector<std::string> errors;
        if (!baker.ReadIndex(files, recipes, errors)) state.SkipWithError("no index");
        benchmark::DoNotOptimize(recipes);
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_AudioStartReadIndex)->Unit(benchmark::kMillisecond);

// A clip from the cache against making it: Level_1's longest loop.
void BM_AudioClipFromCache(benchmark::State& state) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "nw-bench-sound-cache";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::vector<ClipRecipe> recipes = ContentRecipes();
    const auto it = std::find_if(recipes.begin(), recipes.end(), [](const ClipRecipe& r) { return r.name == "StationHum"; });
    if (it == recipes.end()) return state.SkipWithError("no StationHum");
    ClipBaker::WriteEntry(dir.string(), *it, SynthesizeClip(*it));
    std::string why;
    for (auto _ : state) benchmark::DoNotOptimize(ClipBaker::ReadEntry(dir.string(), *it, why));
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_AudioClipFromCache)->Unit(benchmark::kMillisecond);

void BM_AudioClipSynthesised(benchmark::State& state) {
    const std::vector<ClipRecipe> recipes = ContentRecipes();
    const auto it = std::find_if(recipes.begin(), recipes.end(), [](const ClipRecipe& r) { return r.name == "StationHum"; });
    if (it == recipes.end()) return state.SkipWithError("no StationHum");
    for (auto _ : state) benchmark::DoNotOptimize(SynthesizeClip(*it));
}
BENCHMARK(BM_AudioClipSynthesised)->Unit(benchmark::kMillisecond);

// One frame's Update with N voices playing (null back end).
void BM_AudioUpdate(benchmark::State& state) {
    auto audio = AudioEngine::Open(AudioEngine::Backend::Null);
    const std::vector<float> samples(44100, 0.1f);
    const ClipId clip = audio->LoadClip("Loop", samples, 44100);
    for (int i = 0; i < state.range(0); ++i) audio->Play(clip, 1.0f, true, true, {float(i), 0, 0});
    for (auto _ : state) audio->Update(1.0f / 60.0f);
}
BENCHMARK(BM_AudioUpdate)->Arg(8)->Arg(64);

}  // namespace
}  // namespace nw
