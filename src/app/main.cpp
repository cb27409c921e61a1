// nightward: the game's executable. Headless runs step the frame loop at a
// simulated 60 frames per second with scripted input; without --headless the
// game opens a window and runs in real time. See README.md.
#include "app/ContentCheck.h"
#include "app/ContentFormat.h"
#include <CLI/CLI.hpp>
#include <charconv>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string_view>

#include "app/OptionChecks.h"
#include "app/RunOptions.h"
#include "app/Runs.h"
#include "app/GameStart.h"
#include "platform/core/Log.h"
#include "platform/services/Application.h"
#include "platform/storage/SavesCommand.h"

namespace {

// The command line's names of the control schemes, as the menus offer them.
std::optional<nw::ControlScheme> SchemeFromCommandLine(std::string_view name) {
    using nw::ControlScheme;
    if (name == "touch") return ControlScheme::Touchscreen;
    if (name == "viewer") return ControlScheme::VR;
    if (name == "viewer-tap") return ControlScheme::VRTouch;
    if (name == "viewer-gamepad") return ControlScheme::VRGamepad;
    if (name == "headset") return ControlScheme::OculusVR;
    if (name == "developer") return ControlScheme::Developer;
    return std::nullopt;
}

bool ParseSize(const std::string& text, int& width, int& height) {
    const auto x = text.find_first_of("xX");
    if (x == std::string::npos) return false;
    const auto number = [](std::string_view s, int& out) {
        auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
        return ec == std::errc() && ptr == s.data() + s.size() && out >= 16 && out <= 16384;
    };
    const std::string_view all(text);
    return number(all.substr(0, x), width) && number(all.substr(x + 1), height);
}

}  // namespace

int main(int argc, char** argv) {
    using namespace nw::app;
    CLI::App app{"Nightward: a first-person horror adventure"};
    RunOptions options;
    app.add_flag("--headless", options.headless, "Run without a window, sound card or GPU at a fixed 60 frames per second");
    auto* sceneOption = app.add_option("--scene", options.scene, "Scene to start (developer mode unless --scheme says otherwise)");
    auto* frames = app.add_option("--frames", options.frames, "Stop after this many frames")->check(CountFrom1To(kMaxFrames));
    auto* seconds = app.add_option("--seconds", options.seconds, "Stop after this many seconds (of 60 Hz frames when headless)")
                        ->check(SecondsUpTo(kMaxSeconds));
    frames->excludes(seconds);
    app.add_option("--seed", options.seed, "Seed of the random generator")->check(SeedNumber());
    app.add_option("--data-dir", options.dataDir, "Folder for saves and logs (default: the user's data folder)");
    app.add_option("--content-dir", options.contentDir, "Folder with scenes, prefabs and assets")->check(ExistingFolder());
    app.add_option("--input-script", options.inputScript, "Timed input events to play (docs/input-script.md)")
        ->check(ReadableFileUpTo(kMaxInputScriptBytes));
    app.add_option("--print", options.prints, "After the run print OBJECT/MEMBER, e.g. 'tag:Playr/transform.position'");
    app.add_option("--screenshot", options.screenshot, "Write the last frame to this PNG file (windowed runs)");
    auto* newGame = app.add_option("--new-game", options.newGameSlot, "Start a new game in save slot 1 to 3, as the menu does")
                        ->check(CLI::Range(1, 3));
    auto* continueGame = app.add_option("--continue", options.continueSlot, "Continue save slot 1 to 3, as the menu does")
                             ->check(CLI::Range(1, 3));
    newGame->excludes(continueGame);
    std::string schemeName;
    auto* scheme = app.add_option("--scheme", schemeName,
                                  "Control scheme: touch, viewer, viewer-tap, viewer-gamepad, headset or developer");
    newGame->excludes(sceneOption);
    continueGame->excludes(sceneOption);
    app.add_flag("--dev", options.developmentRun, "A development run: quitting does not save the settings");
    app.add_flag("--autoplay", options.autoplay, "The walkthrough bot plays the scene (docs/walkthrough.md)");
    app.add_option("--walkthrough", options.walkthrough, "Walkthrough file for --autoplay (default content/walkthroughs/SCENE.txt)")
        ->check(CLI::ExistingFile);
    app.add_option("--monkey", options.monkey,
                   "Random-input soak: play with random input seeded by this number for --seconds (default 60) and "
                   "check the level's rules every frame; with --autoplay the walkthrough then plays on (headless)")
        ->check(SeedNumber());
    std::string size;
    app.add_option("--size", size, "Virtual screen of a headless run, WxH pixels (default 1280x720)");

    // nightward saves list|show ID|check [--data-dir DIR]
    CLI::App* saves = app.add_subcommand("saves", "Inspect the save folder: list, show ID, check");
    std::vector<std::string> savesArgs;
    std::string savesDataDir;
    saves->add_option("command", savesArgs, "list | show ID | check")->required();
    saves->add_option("--data-dir", savesDataDir, "Folder holding the saves (default: the user's data folder)");

    // nightward content check [--scenes DIR]; nightward content format [--check] [FILES];
    // nightward map SCENE --out FILE.png
    CLI::App* content = app.add_subcommand("content", "Check the shipped scenes (content check) or write scene files "
                                                      "in their canonical form (content format [--check] [FILES])");
    std::string contentCommand, contentScenes;
    std::vector<std::string> formatFiles;
    bool formatCheck = false;
    content->add_option("command", contentCommand, "check | format")->required()->check(CLI::IsMember({"check", "format"}));
    content->add_option("files", formatFiles, "format: scene and prefab files or folders (default: every one in content/)");
    content->add_option("--scenes", contentScenes, "check: folder of scenes to check (default: content/scenes)");
    content->add_flag("--check", formatCheck, "format: change nothing; exit 1 when a file is not in canonical form");
    CLI::App* map = app.add_subcommand("map", "Draw a top-down plan of a scene as PNG");
    std::string mapScene, mapOut;
    map->add_option("scene", mapScene, "Scene name")->required();
    map->add_option("--out", mapOut, "PNG file to write")->required();

    if (std::string bad = CheckArgumentForms(argc, argv, {"--headless", "--dev"}); !bad.empty()) {
        std::cerr << bad << "\nRun with --help for more information.\n";
        return kExitBadArguments;
    }
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        const int code = app.exit(e);
        return e.get_exit_code() == 0 ? code : kExitBadArguments;
    }
#ifdef NW_FUZZ_COMMAND_LINE
    return kExitOk;  // the command line's fuzz target (fuzz/) stops once the options are checked
#endif
    // A content folder named by the environment must be one, or nothing below can read it.
    if (const char* env = std::getenv("NIGHTWARD_CONTENT"); env && *env && options.contentDir.empty()) {
        std::string path = env;
        if (std::string bad = ExistingFolder()(path); !bad.empty()) {
            std::cerr << "NIGHTWARD_CONTENT: " << bad << "\n";
            return kExitBadArguments;
        }
    }
    // The top-level folder options hold for the subcommands too.
    if (content->parsed() && contentCommand == "format") {
        if (!contentScenes.empty()) {
            std::cerr << "content format: --scenes is for content check; name the files or folders to format\n";
            return kExitBadArguments;
        }
        return nw::app::RunContentFormat(formatCheck, formatFiles, std::cout, std::cerr);
    }
    if (content->parsed()) {
        if (formatCheck || !formatFiles.empty()) {
            std::cerr << "content check takes --scenes DIR; --check and files are for content format\n";
            return kExitBadArguments;
        }
        return nw::app::RunContentCheck(contentScenes, std::cout, std::cerr, options.contentDir);
    }
    if (map->parsed()) return nw::app::RunSceneMap(mapScene, mapOut, std::cout, std::cerr, options.contentDir);
    if (saves->parsed()) {
        if (!savesDataDir.empty() && !options.dataDir.empty() && savesDataDir != options.dataDir) {
            std::cerr << "saves: --data-dir is given twice with two folders\n";
            return kExitBadArguments;
        }
        if (savesDataDir.empty()) savesDataDir = options.dataDir;
        if (!savesDataDir.empty()) nw::Application::SetPersistentDataPath(savesDataDir);
        return nw::RunSavesCommand(savesArgs, nw::Application::PersistentDataPath(), std::cout, std::cerr);
    }
    if (scheme->count() > 0) {
        options.scheme = SchemeFromCommandLine(schemeName);
        if (!options.scheme) {
            std::cerr << "--scheme " << schemeName
                      << ": unknown control scheme; use touch, viewer, viewer-tap, viewer-gamepad, headset or developer\n";
            return kExitBadArguments;
        }
        if (*options.scheme == nw::ControlScheme::Developer && (options.newGameSlot || options.continueSlot)) {
            std::cerr << "--scheme developer plays a --scene without a settings object, so it cannot start or continue a saved game\n";
            return kExitBadArguments;
        }
    }
    if (!options.walkthrough.empty()) options.autoplay = true;
    if (!size.empty() && !ParseSize(size, options.screenWidth, options.screenHeight)) {
        std::cerr << "--size: expected WIDTHxHEIGHT in pixels (each 16 to 16384), got '" << size << "'\n";
        return kExitBadArguments;
    }
    if (options.monkey && !options.headless) {
        std::cerr << "--monkey plays headless: add --headless\n";
        return kExitBadArguments;
    }
    PrepareServices(options);
    if (options.headless && !options.screenshot.empty()) {
        nw::Log("--screenshot needs a window: leave out --headless");
        return kExitBadArguments;
    }
    return options.headless ? RunHeadless(options) : RunWindowed(options);
}
