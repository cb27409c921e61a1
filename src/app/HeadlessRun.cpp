// Headless runs: a fixed simulated 60 frames per second, scripted input, no
// window, sound card or GPU.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <limits>
#include <cstdlib>
#include <iostream>

#include "app/FrameGuard.h"
#include "app/GameStart.h"
#include "app/Monkey.h"
#include "autoplay/Autoplay.h"
#include "app/Runs.h"
#include "platform/services/Application.h"
#include "platform/core/InputScript.h"
#include "platform/core/Log.h"
#include "platform/core/Inspector.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "settings/Management.h"
#include "settings/Tags.h"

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

std::unique_ptr<Autoplay> StartAutoplay(World& world, const RunOptions& options, std::string& error) {
    if (!options.autoplay) return nullptr;
    auto bot = std::make_unique<Autoplay>();
    // The scenes' own walkthroughs are played on through the story's level changes; a file given plays alone.
    bot->FollowLevels(options.walkthrough.empty());
    error = bot->Begin(world, options.walkthrough);
    return bot;
}

int StartRun(World& world, const RunOptions& options, std::unique_ptr<Autoplay>& bot) {
    if (std::string err = StartFirstScene(world, options); !err.empty()) {
        std::cerr << err << "\n";
        return kExitSceneFailed;
    }
    std::string botError;
    bot = StartAutoplay(world, options, botError);
    if (!botError.empty()) {
        std::cerr << botError << "\n";
        return kExitBadArguments;
    }
    return kExitOk;
}

int FinishAutoplay(World& world, Autoplay* bot, int status) {
    if (!bot) return status;
    bot->RunEnded(world);  // a failure when goals are left
    return bot->CurrentState() == Autoplay::State::Complete ? status : kExitWalkthroughFailed;
}

int RunHeadless(const RunOptions& options) {
    InstallQuitSignals();
    // No one is watching: an address the game would open is only logged.
    Application::SetUrlLauncher([](const std::string& url) {
        Log("OpenURL: would open " + url + " (headless run)");
        return true;
    });
    if (options.seed) nw::Random::Seed(*options.seed);
    nw::InputScript script;
    if (!options.inputScript.empty()) {
        if (std::string err = script.LoadFile(options.inputScript); !err.empty()) {
            std::cerr << err << "\n";
            return kExitBadArguments;
        }
    }
    nw::World world({.contentDir = options.contentDir, .headless = true});
    world.GetInput().SetScreenSize(options.screenWidth, options.screenHeight);
    // With --monkey the random input plays first; the bot (with --autoplay) takes over where it stopped.
    RunOptions firstOptions = options;
    if (options.monkey) firstOptions.autoplay = false;
    std::unique_ptr<Autoplay> bot;
    if (const int status = StartRun(world, firstOptions, bot); status != kExitOk) return status;
    const long long monkeyFrames = options.monkey ? std::max(1LL, static_cast<long long>(options.seconds.value_or(60.0) * 60.0 + 0.5)) : 0;
    std::unique_ptr<Monkey> monkey;
    if (options.monkey)
        monkey = std::make_unique<Monkey>(*options.monkey, monkeyFrames, options.scheme.value_or(ControlScheme::Developer));
    std::string botError;
    // The bot's goals have time limits of their own, so it plays until it is done.
    // The random play ends when the monkey says so (it may close a menu first); the loop stops there without a bot.
    const long long frames = monkey ? std::numeric_limits<long long>::max()
                             : options.frames ? *options.frames
                             : options.seconds ? std::max(1LL, static_cast<long long>(*options.seconds * 60.0 + 0.5))
                             : bot ? std::numeric_limits<long long>::max()
                                   : 600;
    // NW_FRAME_STATS=N: every N frames, the mean real cost of the last N (read by tools/soak.sh).
    const char* statsEnv = std::getenv("NW_FRAME_STATS");
    const long long statsEvery = statsEnv ? std::max(0LL, std::atoll(statsEnv)) : 0;
    auto statsStart = std::chrono::steady_clock::now();
    FrameWatchdog watchdog;
    std::string monkeyFailure;
    for (long long i = 0; i < frames && !Application::IsQuitting(); ++i) {
        if (const int signal = QuitSignal()) {
            Log("Quit: signal " + std::to_string(signal));
            break;
        }
        watchdog.BeginFrame(i, world.ActiveSceneName());
        watchdog.Doing("the input script");
        script.Feed(world.GetTime().unscaledTime, world.GetInput());
        if (monkey) {
            watchdog.Doing("the random input");
            const bool playing = monkey->Active();
            monkey->Feed(world);
            if (playing && !monkey->Active()) {
                Log("Monkey: seed " + std::to_string(*options.monkey) + ", " + std::to_string(monkey->Frames()) +
                    " frames of random input, every check held; " + world.ActiveSceneName() + " at stage " +
                    (world.FindWithTag<Management>(tags::Management)
                         ? std::to_string(world.FindWithTag<Management>(tags::Management)->Stage)
                         : std::string("-")) +
                    (monkey->Held(world).empty() ? std::string() : "; " + monkey->Held(world)) +
                    (monkey->OffMeshNote().empty() ? std::string() : "; " + monkey->OffMeshNote()));
                if (!options.autoplay) break;
                bot = StartAutoplay(world, options, botError);
                if (!botError.empty()) {
                    std::cerr << botError << "\n";
                    return kExitBadArguments;
                }
            }
        }
        watchdog.Doing("the walkthrough bot");
        if (bot && bot->Tick(world) != Autoplay::State::Running) break;
        watchdog.Doing("the world's step");
        world.Step(kFrameSeconds);
        watchdog.EndFrame();
        if (monkey && (monkey->Active() || !bot)) {
            if (std::string bad = monkey->Check(world); !bad.empty()) {
                monkeyFailure = "Monkey: seed " + std::to_string(*options.monkey) + ": " + bad;
                break;
            }
        }
        if (statsEvery > 0 && (i + 1) % statsEvery == 0) {
            const auto now = std::chrono::steady_clock::now();
            const double ms = std::chrono::duration<double, std::milli>(now - statsStart).count() / statsEvery;
            std::fprintf(stderr, "frame stats: %lld frames, %.4f ms per frame\n", i + 1, ms);
            statsStart = now;
        }
    }
    watchdog.EndFrame();  // a frame left by a break
    Application::Quit();  // the end of a run is a quit: quit handlers (the settings record) run
    const int status = PrintReport(world, options);
    if (!monkeyFailure.empty()) {
        std::cerr << monkeyFailure << "\n";
        return kExitMonkeyFailed;
    }
    return FinishAutoplay(world, bot.get(), status);
}

}  // namespace nw::app
