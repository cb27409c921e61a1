// Windowed runs in a browser: the page's canvas, real time, the browser's input
// devices. A page may not block, so the loop of the desktop's RunWindowed is a
// frame callback here, called by the browser before each repaint; everything the
// frames share lives in one heap object that the callback owns.
#include <emscripten/emscripten.h>

#include <chrono>
#include <iostream>
#include <memory>
#include <vector>

#include "app/GameStart.h"
#include "app/Runs.h"
#include "autoplay/Autoplay.h"
#include "platform/core/InputScript.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Renderer.h"
#include "platform/services/Application.h"
#include "platform/window/Window.h"
#include "platform/window/WindowInput.h"

namespace nw::app {

namespace {

using Clock = std::chrono::steady_clock;

// A frame counts for at most this much real time (a background tab, a stall).
constexpr float kMaxFrameSeconds = 0.1f;

// State that has to outlive RunWindowed, whose stack is gone once the browser drives the frames.
// Member order matters: destruction goes in reverse, so the bot and the world die before the
// renderer, and the renderer before its window.
struct PageRun {
    RunOptions options;
    InputScript script;
    std::unique_ptr<Window> window;
    Renderer renderer;
    std::unique_ptr<World> world;
    WindowInput windowInput;
    std::unique_ptr<Autoplay> bot;
    // Obtained from the world and not owned here; stays null when the world has no render system.
    RenderSystem* render = nullptr;
    std::vector<WindowEvent> events;
    Clock::time_point start, last;
    // The first frame has no predecessor to measure from, so it steps by a nominal sixtieth of a
    // second.
    float frameSeconds = 1.0f / 60.0f;
    long long frames = 0;
    bool paused = false;

    // False once the run is over.
    bool Frame() {
        events.clear();
        window->PollEvents(events);
        for (const WindowEvent& e : events) {
            using K = WindowEvent::Kind;
            if (e.kind == K::Quit) Application::Quit();
            // The paused flag lets one change through: FocusLost followed by Minimized calls
            // SetFocus(false) once.
            if ((e.kind == K::FocusLost || e.kind == K::Minimized) && !paused) {
                paused = true;
                Application::SetFocus(false);
            }
            if ((e.kind == K::FocusGained || e.kind == K::Restored) && paused) {
                paused = false;
                Application::SetFocus(true);
            }
            windowInput.Feed(e, world->GetInput());
        }
        // Asked after the whole batch, so a Quit among the events ends the run before another
        // step.
        if (Application::IsQuitting()) return false;
        const bool look = !paused && world->GetInput().MouseLookWanted();
        windowInput.mouseLook = look;
        if (look != window->RelativeMouseMode()) window->SetRelativeMouseMode(look);
        script.Feed(world->GetTime().unscaledTime, world->GetInput());
        // Ticks before the step, so the world sees the bot's input in the same frame. A bot that
        // leaves Running ends the run without this frame being stepped or counted.
        if (bot && bot->Tick(*world) != Autoplay::State::Running) return false;
        world->Step(frameSeconds);
        ++frames;
        // Compared after counting, so a limit of 1 gives exactly one step.
        if (options.frames && frames >= *options.frames) return false;
        const Clock::time_point now = Clock::now();
        // The time since the previous frame becomes the next step's length: 0.016 s passes
        // unchanged, 2 s in a background tab becomes 0.1 s.
        frameSeconds = std::min(kMaxFrameSeconds, std::chrono::duration<float>(now - last).count());
        last = now;
        // Uses real time without the cap, so those 2 s count in full towards the limit.
        return !(options.seconds && std::chrono::duration<double>(now - start).count() >= *options.seconds);
    }

    int Finish() {
        Application::Quit();  // quit handlers (the settings record) run while the world still exists
        int status = FinishAutoplay(*world, bot.get(), PrintReport(*world, options));
        if (!options.screenshot.empty()) {
            // A failed screenshot sets the status only when nothing failed earlier, so the first
            // failure is the one reported.
            if (renderer.Screenshot(options.screenshot)) Log("Screenshot written: " + options.screenshot);
            else if (status == kExitOk) status = kExitNoScreenshot;
        }
        if (render != nullptr) render->Detach();
        return status;
    }
};

// The order of the ending matters: cancelling the loop first means no later frame gets the deleted
// pointer, and the delete precedes the forced exit because that call ends the program.
void OnFrame(void* arg) {
    auto* run = static_cast<PageRun*>(arg);
    if (run->Frame()) return;
    emscripten_cancel_main_loop();
    const int status = run->Finish();
    delete run;
    emscripten_force_exit(status);
}

// A successful headless run still reports kExitNoScreenshot if a screenshot was wanted; a failure
// keeps its own status.
int HeadlessInstead(const RunOptions& options, const std::string& why) {
    Log(why + "; running headless" + (options.screenshot.empty() ? "" : ", no screenshot"));
    const int status = RunHeadless(options);
    return status == kExitOk && !options.screenshot.empty() ? kExitNoScreenshot : status;
}

}  // namespace

// Returns only when the run fails to start or goes headless. Otherwise the exit status leaves
// through OnFrame.
int RunWindowed(const RunOptions& options) {
    auto run = std::make_unique<PageRun>();
    run->options = options;
    if (!options.inputScript.empty()) {
        if (std::string err = run->script.LoadFile(options.inputScript); !err.empty()) {
            std::cerr << err << "\n";
            return kExitBadArguments;
        }
    }
    WindowConfig wc;
    wc.fallbackToOffscreen = false;
    run->window = Window::Create(wc);
    if (!run->window) return HeadlessInstead(options, "No WebGL 2 canvas available");
    if (!run->renderer.Init(*run->window)) return HeadlessInstead(options, "No usable WebGL 2 context");
    Log("Window: " + run->window->VideoDriver() + " video, " + run->renderer.DeviceName());

    // Seeded before the world and first scene are built, so random draws made there repeat too.
    if (options.seed) Random::Seed(*options.seed);
    run->world = std::make_unique<World>(WorldOptions{.contentDir = options.contentDir, .headless = false});
    run->windowInput.SetViewSize(run->window->Width(), run->window->Height(), run->world->GetInput());
    if (std::string err = StartFirstScene(*run->world, options); !err.empty()) {
        std::cerr << err << "\n";
        return kExitSceneFailed;
    }
    std::string botError;
    run->bot = StartAutoplay(*run->world, options, botError);
    // The text decides, not the pointer: a null bot without an error is a run without autoplay.
    if (!botError.empty()) {
        std::cerr << botError << "\n";
        return kExitBadArguments;
    }
    run->render = RenderSystem::Of(*run->world);
    if (run->render != nullptr) {
        run->render->Attach(run->renderer, run->window.get());
        run->render->SetQualityLevel(Application::QualityLevel());
    }
    // Read after loading, so load time counts neither as a frame nor towards the seconds limit.
    run->start = run->last = Clock::now();
    // The browser calls OnFrame before each repaint; this call does not return.
    emscripten_set_main_loop_arg(OnFrame, run.release(), 0, EM_TRUE);
    return kExitOk;
}

}  // namespace nw::app
