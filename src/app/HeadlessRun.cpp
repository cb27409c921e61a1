// Headless runs: a fixed simulated 60 frames per second, scripted input, no
// window, sound card or GPU.
#include <cstdio>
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
    for (long long i = 0; i < frames && !Application::IsQuitting(); ++i) {
        script.Feed(world.GetTime().time, world.GetInput());
        world.Step(kFrameSeconds);
    }
    Application::Quit();  // the end of a run is a quit: quit handlers (the settings record) run
    return PrintReport(world, options);
}

}  // namespace nw::app
