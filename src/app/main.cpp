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
    // The match is exact and case-sensitive: "Touch" falls through to nullopt, which
    // CheckRunOptions turns into its list of valid names.
    if (name == "touch") return ControlScheme::Touchscreen;
    if (name == "viewer") return ControlScheme::VR;
    if (name == "viewer-tap") return ControlScheme::VRTouch;
    if (name == "viewer-gamepad") return ControlScheme::VRGamepad;
    if (name == "headset") return ControlScheme::OculusVR;
    if (name == "developer") return ControlScheme::Developer;
    return std::nullopt;
}

// Splits at the first x or X and needs a whole number from 16 to 16384 on both sides: "1280x720"
// gives 1280 and 720, while "1280x720x2" fails because "720x2" is not a number. The outputs may be
// written even on failure ("1280x8" leaves 1280 and 8), so a caller must not use them after false.
bool ParseSize(const std::string& text, int& width, int& height) {
    const auto x = text.find_first_of("xX");
    if (x == std::string::npos) return false;
    const auto number = [](std::string_view s, int& out) {
        // from_chars skips no spaces and reports overflow as an error; comparing ptr with the end
        // rejects trailing characters such as "720p".
        auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
        return ec == std::errc() && ptr == s.data() + s.size() && out >= 16 && out <= 16384;
    };
    // Views avoid copies. With "1280x" the second part starts at the end of the text, which substr
    // allows; it is empty and fails as a number.
    const std::string_view all(text);
    return number(all.substr(0, x), width) && number(all.substr(x + 1), height);
}

// The command line: the run's options and the subcommands', as CLI11 fills them in.
struct CommandLine {
    // The parser keeps references to the fields below as option targets, so this object must stay
    // where it is from declaration until parsing is done.
    CLI::App app{"Nightward: a first-person horror adventure"};
    nw::app::RunOptions options;
    // Owned by app. Kept so CheckRunOptions can tell an absent --scheme from one given with any
    // text.
    CLI::Option* scheme = nullptr;
    std::string schemeName;
    std::string size;
    CLI::App* saves = nullptr;
    std::vector<std::string> savesArgs;
    // Separate from options.dataDir because --data-dir exists both before and after the word
    // saves; RunSubcommand reconciles the two.
    std::string savesDataDir;
    CLI::App* content = nullptr;
    std::string contentCommand, contentScenes;
    std::vector<std::string> formatFiles;
    bool formatCheck = false;
    CLI::App* map = nullptr;
    std::string mapScene, mapOut;
};

// Only binds options to fields; the values arrive in app.parse, and a failed check there throws
// before any later code sees them.
void DeclareRunOptions(CommandLine& cl) {
    using namespace nw::app;
    CLI::App& app = cl.app;
    RunOptions& options = cl.options;
    app.add_flag("--headless", options.headless, "Run without a window, sound card or GPU at a fixed 60 frames per second");
    auto* sceneOption = app.add_option("--scene", options.scene, "Scene to start (developer mode unless --scheme says otherwise)");
    auto* frames = app.add_option("--frames", options.frames, "Stop after this many frames")->check(CountFrom1To(kMaxFrames));
    auto* seconds = app.add_option("--seconds", options.seconds, "Stop after this many seconds (of 60 Hz frames when headless)")
                        ->check(SecondsUpTo(kMaxSeconds));
    // CLI11 records an exclusion on both options, so one call covers either order on the command
    // line.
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
    // Together with the two exclusions below, this leaves at most one way to choose the start: a
    // new game, a saved one or a named scene.
    newGame->excludes(continueGame);
    // Taken as plain text with no check here; CheckRunOptions translates it into options.scheme
    // after parsing.
    cl.scheme = app.add_option("--scheme", cl.schemeName,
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
    app.add_option("--size", cl.size, "Virtual screen of a headless run, WxH pixels (default 1280x720)");

}

// No subcommand is required, so a plain run parses with none of them set. The returned pointers
// belong to app and are kept to ask parsed() later.
void DeclareSubcommands(CommandLine& cl) {
    CLI::App& app = cl.app;
    // nightward saves list|show ID|check [--data-dir DIR]
    CLI::App* saves = cl.saves = app.add_subcommand("saves", "Inspect the save folder: list, show ID, check");
    // A list, because show brings its ID along: "saves show 2" arrives as the two entries "show"
    // and "2".
    saves->add_option("command", cl.savesArgs, "list | show ID | check")->required();
    saves->add_option("--data-dir", cl.savesDataDir, "Folder holding the saves (default: the user's data folder)");

    // nightward content check [--scenes DIR]; nightward content format [--check] [FILES];
    // nightward map SCENE --out FILE.png
    CLI::App* content = cl.content = app.add_subcommand("content", "Check the shipped scenes (content check) or write scene files "
                                                      "in their canonical form (content format [--check] [FILES])");
    // The options of check and format share this one subcommand, so the parser accepts any mix and
    // RunSubcommand refuses the wrong ones. IsMember guarantees that the command is one of the two
    // words.
    content->add_option("command", cl.contentCommand, "check | format")->required()->check(CLI::IsMember({"check", "format"}));
    // Positionals fill in order of declaration: in "content format a b" the first word goes to
    // command, and a and b land here.
    content->add_option("files", cl.formatFiles, "format: scene and prefab files or folders (default: every one in content/)");
    content->add_option("--scenes", cl.contentScenes, "check: folder of scenes to check (default: content/scenes)");
    content->add_flag("--check", cl.formatCheck, "format: change nothing; exit 1 when a file is not in canonical form");
    CLI::App* map = cl.map = app.add_subcommand("map", "Draw a top-down plan of a scene as PNG");
    map->add_option("scene", cl.mapScene, "Scene name")->required();
    map->add_option("--out", cl.mapOut, "PNG file to write")->required();

}

// A subcommand's exit status, or nothing when the command line is a run of the game.
std::optional<int> RunSubcommand(CommandLine& cl) {
    using namespace nw::app;
    const RunOptions& options = cl.options;
    std::string& savesDataDir = cl.savesDataDir;
    // The top-level folder options hold for the subcommands too.
    if (cl.content->parsed() && cl.contentCommand == "format") {
        if (!cl.contentScenes.empty()) {
            std::cerr << "content format: --scenes is for content check; name the files or folders to format\n";
            return kExitBadArguments;
        }
        return nw::app::RunContentFormat(cl.formatCheck, cl.formatFiles, std::cout, std::cerr);
    }
    // Can only be check here: format has returned above and the parser lets no other word through.
    if (cl.content->parsed()) {
        if (cl.formatCheck || !cl.formatFiles.empty()) {
            std::cerr << "content check takes --scenes DIR; --check and files are for content format\n";
            return kExitBadArguments;
        }
        return nw::app::RunContentCheck(cl.contentScenes, std::cout, std::cerr, options.contentDir);
    }
    if (cl.map->parsed()) return nw::app::RunSceneMap(cl.mapScene, cl.mapOut, std::cout, std::cerr, options.contentDir);
    if (cl.saves->parsed()) {
        // The folders are compared as text, so "data" and "data/" count as different. Giving the
        // same text twice is accepted.
        if (!savesDataDir.empty() && !options.dataDir.empty() && savesDataDir != options.dataDir) {
            std::cerr << "saves: --data-dir is given twice with two folders\n";
            return kExitBadArguments;
        }
        // The option after saves comes first, then the top-level one. With neither, the path is
        // not set and Application's own default stands; it has to be set before the command below
        // asks for it.
        if (savesDataDir.empty()) savesDataDir = options.dataDir;
        if (!savesDataDir.empty()) nw::Application::SetPersistentDataPath(savesDataDir);
        return nw::RunSavesCommand(cl.savesArgs, nw::Application::PersistentDataPath(), std::cout, std::cerr);
    }
    return std::nullopt;
}

// The run's options checked together: a bad combination's exit status, else nothing.
std::optional<int> CheckRunOptions(CommandLine& cl) {
    using namespace nw::app;
    RunOptions& options = cl.options;
    // Without --scheme the field is left alone, so later code can still tell that no scheme was
    // chosen.
    if (cl.scheme->count() > 0) {
        options.scheme = SchemeFromCommandLine(cl.schemeName);
        if (!options.scheme) {
            std::cerr << "--scheme " << cl.schemeName
                      << ": unknown control scheme; use touch, viewer, viewer-tap, viewer-gamepad, headset or developer\n";
            return kExitBadArguments;
        }
        if (*options.scheme == nw::ControlScheme::Developer && (options.newGameSlot || options.continueSlot)) {
            std::cerr << "--scheme developer plays a --scene without a settings object, so it cannot start or continue a saved game\n";
            return kExitBadArguments;
        }
    }
    // Naming a walkthrough implies the bot, so --walkthrough works without --autoplay.
    if (!options.walkthrough.empty()) options.autoplay = true;
    // Writes straight into the options. A half-written size does no harm because failure ends the
    // program, and without --size the default dimensions remain.
    if (!cl.size.empty() && !ParseSize(cl.size, options.screenWidth, options.screenHeight)) {
        std::cerr << "--size: expected WIDTHxHEIGHT in pixels (each 16 to 16384), got '" << cl.size << "'\n";
        return kExitBadArguments;
    }
    if (options.monkey && !options.headless) {
        std::cerr << "--monkey plays headless: add --headless\n";
        return kExitBadArguments;
    }
    return std::nullopt;
}

}  // namespace

// The order of the stages matters: raw argument forms, parsing, the environment's content folder,
// subcommands, combined checks, services, then the run. Each stage may end the program with a
// status, and later ones rely on what earlier ones filled in.
int main(int argc, char** argv) {
    using namespace nw::app;
    CommandLine cl;
    DeclareRunOptions(cl);
    DeclareSubcommands(cl);
    CLI::App& app = cl.app;
    RunOptions& options = cl.options;
    // Looks at the raw arguments before CLI11 does; an empty string means no complaint.
    if (std::string bad = CheckArgumentForms(argc, argv, {"--headless", "--dev"}); !bad.empty()) {
        std::cerr << bad << "\nRun with --help for more information.\n";
        return kExitBadArguments;
    }
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // CLI11 also throws for --help, with exit code 0. exit prints the help or the error, and
        // the line below keeps success for help but maps every real error, such as --frames
        // together with --seconds, to kExitBadArguments.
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
    // Comes before the combined checks, so a subcommand neither has run options judged nor starts
    // the services.
    if (const std::optional<int> status = RunSubcommand(cl)) return *status;
    if (const std::optional<int> status = CheckRunOptions(cl)) return *status;
    // Must follow CheckRunOptions, which still changes the options: it fills in the scheme and
    // screen size and may turn autoplay on.
    PrepareServices(options);
    // Asking for both is refused outright. A windowed run that has to fall back to headless is
    // treated differently: it plays on and ends with kExitNoScreenshot.
    if (options.headless && !options.screenshot.empty()) {
        nw::Log("--screenshot needs a window: leave out --headless");
        return kExitBadArguments;
    }
    return options.headless ? RunHeadless(options) : RunWindowed(options);
}
