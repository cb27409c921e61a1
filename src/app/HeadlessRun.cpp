// Headless runs: a fixed simulated 60 frames per second, scripted input, no
// window, sound card or GPU.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "app/GameStart.h"
#include "app/Runs.h"
#include "platform/services/Application.h"
#include "platform/core/InputScript.h"
#include "platform/core/Inspector.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"

namespace nw::app {

namespace {
constexpr float kFrameSeconds = 1.0f / 60.0f;
}

int PrintReport(World& world, const RunOptions& options) {
    std::printf("%s: %lld frames, %.3f s of game time\n", world.ActiveSceneName().c_str(),
                static_cast<long long>(world.GetTime().frameCount), world.GetTime().time);
    int status = kExitOk;
    for (const std::string& target : options.prints) {
        std::string error;
        const std::string value = nw::Inspect(world, target, error);
        if (!error.empty()) {
            std::cerr << "--print " << target << ": " << error << "\n";
            status = 1;
            continue;
        }
        std::printf("%s = %s\n", target.c_str(), value.c_str());
    }
    std::fflush(stdout);
    return status;
}

int RunHeadless(const RunOptions& options) {
    if (options.seed) nw::Random::Seed(*options.seed);
    nw::InputScript script;
    if (!options.inputScript.empty()) {
        if (std::string err = script.LoadFile(options.inputScript); !err.empty()) {
            std::cerr << err << "\n";
            return kExitBadArguments;
        }
    }
    nw::World world({.contentDir = options.contentDir, .headless = true});
    if (std::string err = StartFirstScene(world, options); !err.empty()) {
        std::cerr << err << "\n";
        return kExitSceneFailed;
    }
    const long long frames = options.frames ? *options.frames
                                            : options.seconds ? static_cast<long long>(*options.seconds * 60.0 + 0.5)
                                                              : 600;
    // NW_FRAME_STATS=N: every N frames, the mean real cost of the last N (read by tools/soak.sh).
    const char* statsEnv = std::getenv("NW_FRAME_STATS");
    const long long statsEvery = statsEnv ? std::max(0LL, std::atoll(statsEnv)) : 0;
    auto statsStart = std::chrono::steady_clock::now();
    for (long long i = 0; i < frames && !Application::IsQuitting(); ++i) {
        script.Feed(world.GetTime().time, world.GetInput());
        world.Step(kFrameSeconds);
        if (statsEvery > 0 && (i + 1) % statsEvery == 0) {
            const auto now = std::chrono::steady_clock::now();
            const double ms = std::chrono::duration<double, std::milli>(now - statsStart).count() / statsEvery;
            std::fprintf(stderr, "frame stats: %lld frames, %.4f ms per frame\n", i + 1, ms);
            statsStart = now;
        }
    }
    Application::Quit();  // the end of a run is a quit: quit handlers (the settings record) run
    return PrintReport(world, options);
}

}  // namespace nw::app
