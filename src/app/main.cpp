// nightward: the game's executable. Headless runs step the frame loop at a
// simulated 60 frames per second with scripted input; without --headless the
// game opens a window and runs in real time. See README.md.
#include <CLI/CLI.hpp>

#include "app/RunOptions.h"
#include "app/Runs.h"
#include "platform/core/Log.h"

int main(int argc, char** argv) {
    using namespace nw::app;
    CLI::App app{"Nightward: a first-person horror adventure"};
    RunOptions options;
    app.add_flag("--headless", options.headless, "Run without a window, sound card or GPU at a fixed 60 frames per second");
    app.add_option("--scene", options.scene, "Scene to start (developer mode when it is a level)");
    auto* frames = app.add_option("--frames", options.frames, "Stop after this many frames")->check(CLI::PositiveNumber);
    auto* seconds = app.add_option("--seconds", options.seconds, "Stop after this many seconds (of 60 Hz frames when headless)")
                        ->check(CLI::PositiveNumber);
    frames->excludes(seconds);
    app.add_option("--seed", options.seed, "Seed of the random generator");
    app.add_option("--data-dir", options.dataDir, "Folder for saves and logs (default: the user's data folder)");
    app.add_option("--content-dir", options.contentDir, "Folder with scenes, prefabs and assets");
    app.add_option("--input-script", options.inputScript, "Timed input events to play (docs/input-script.md)")
        ->check(CLI::ExistingFile);
    app.add_option("--print", options.prints, "After the run print OBJECT/MEMBER, e.g. 'tag:Playr/transform.position'");
    app.add_option("--screenshot", options.screenshot, "Write the last frame to this PNG file (windowed runs)");

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        const int code = app.exit(e);
        return e.get_exit_code() == 0 ? code : kExitBadArguments;
    }
    if (options.headless && !options.screenshot.empty()) {
        nw::Log("--screenshot needs a window: leave out --headless");
        return kExitBadArguments;
    }
    return options.headless ? RunHeadless(options) : RunWindowed(options);
}
