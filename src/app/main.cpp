// nightward: the game's executable. Headless runs step the frame loop at a
// simulated 60 frames per second with scripted input; see README.md.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/InputScript.h"
#include "platform/core/Inspector.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"

namespace {

struct RunOptions {
    bool headless = false;
    std::string scene = "Sandbox";
    std::optional<long long> frames;
    std::optional<double> seconds;
    std::optional<unsigned long long> seed;
    std::string dataDir;
    std::string contentDir;
    std::string inputScript;
    std::vector<std::string> prints;
};

constexpr float kFrameSeconds = 1.0f / 60.0f;

int RunHeadless(const RunOptions& options) {
    if (options.seed) nw::Random::Seed(*options.seed);
    nw::InputScript script;
    if (!options.inputScript.empty()) {
        if (std::string err = script.LoadFile(options.inputScript); !err.empty()) {
            std::cerr << err << "\n";
            return 2;
        }
    }
    nw::World world({.contentDir = options.contentDir, .headless = true});
    if (std::string err = world.LoadSceneNow(options.scene); !err.empty()) {
        std::cerr << err << "\n";
        return 1;
    }
    const long long frames = options.frames ? *options.frames
                                            : options.seconds ? static_cast<long long>(*options.seconds * 60.0 + 0.5)
                                                              : 600;
    for (long long i = 0; i < frames; ++i) {
        script.Feed(world.GetTime().time, world.GetInput());
        world.Step(kFrameSeconds);
    }
    std::printf("%s: %lld frames, %.3f s of game time\n", world.ActiveSceneName().c_str(),
                static_cast<long long>(world.GetTime().frameCount), world.GetTime().time);
    int status = 0;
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
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Nightward: a first-person horror adventure"};
    RunOptions options;
    app.add_flag("--headless", options.headless, "Run without a window, sound card or GPU at a fixed 60 frames per second");
    app.add_option("--scene", options.scene, "Scene to start (developer mode when it is a level)");
    auto* frames = app.add_option("--frames", options.frames, "Stop after this many frames")->check(CLI::PositiveNumber);
    auto* seconds = app.add_option("--seconds", options.seconds, "Stop after this many seconds of 60 Hz frames")
                        ->check(CLI::PositiveNumber);
    frames->excludes(seconds);
    app.add_option("--seed", options.seed, "Seed of the random generator");
    app.add_option("--data-dir", options.dataDir, "Folder for saves and logs (default: the user's data folder)");
    app.add_option("--content-dir", options.contentDir, "Folder with scenes, prefabs and assets");
    app.add_option("--input-script", options.inputScript, "Timed input events to play (docs/input-script.md)")
        ->check(CLI::ExistingFile);
    app.add_option("--print", options.prints, "After the run print OBJECT/MEMBER, e.g. 'tag:Playr/transform.position'");

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        const int code = app.exit(e);
        return e.get_exit_code() == 0 ? code : 2;
    }
    if (!options.headless) nw::Log("No window support in this build yet; running headless");
    return RunHeadless(options);
}
