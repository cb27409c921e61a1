// Windowed runs: a real window, real time, real input devices. The frame is
// drawn by the RenderSystem inside World::Step (after LateUpdate); this loop
// polls the window, feeds the input facade, steps and shows the frame.
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <iostream>
#include <thread>
#include <vector>

#include "app/FrameGuard.h"
#include "app/GameStart.h"
#include "app/Runs.h"
#include "autoplay/Autoplay.h"
#include "platform/services/Application.h"
#include "platform/core/InputScript.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/World.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Renderer.h"
#include "platform/window/Window.h"
#include "platform/window/WindowInput.h"

namespace nw::app {

namespace {

using Clock = std::chrono::steady_clock;

// A frame counts for at most this much real time (a stall, a dragged window),
// so one hitch cannot fling the game forward.
constexpr float kMaxFrameSeconds = 0.1f;
// Without vsync (software GL, offscreen) the loop would spin; this caps it.
constexpr double kMinFrameSeconds = 1.0 / 240.0;

int HeadlessInstead(const RunOptions& options, const std::string& why) {
    Log(why + "; running headless" + (options.screenshot.empty() ? "" : ", no screenshot"));
    const int status = RunHeadless(options);
    return status == kExitOk && !options.screenshot.empty() ? kExitNoScreenshot : status;
}

// The pointer is captured while the game asked for mouse look last frame
// (developer and viewer play) and the window has focus; it is free in touch
// play (the mouse stands in for a finger), under a menu or the help panel, and
// whenever the window is in the background.
void FollowMouseLook(Window& window, WindowInput& windowInput, const Input& input, bool focused) {
    const bool look = focused && input.MouseLookWanted();
    windowInput.mouseLook = look;
    // Offscreen there is no pointer to capture.
    if (!window.IsOffscreen() && look != window.RelativeMouseMode()) window.SetRelativeMouseMode(look);
}

}  // namespace

int RunWindowed(const RunOptions& options) {
    InstallQuitSignals();
    InputScript script;
    if (!options.inputScript.empty()) {
        if (std::string err = script.LoadFile(options.inputScript); !err.empty()) {
            std::cerr << err << "\n";
            return kExitBadArguments;
        }
    }
    WindowConfig wc;
    wc.fallbackToOffscreen = false;  // no display: the game runs headless instead
    wc.width = options.screenWidth;  // --size: a phone's portrait screen, say
    wc.height = options.screenHeight;
    std::unique_ptr<Window> window = Window::Create(wc);
    if (!window) return HeadlessInstead(options, "No display available");
    // SDL itself falls back to its offscreen driver when there is no display;
    // that is only wanted when asked for or when a screenshot is to be taken.
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    const bool askedOffscreen = driver != nullptr && std::string(driver) == "offscreen";
    if (window->IsOffscreen() && !askedOffscreen && options.screenshot.empty()) {
        window.reset();
        return HeadlessInstead(options, "No display available");
    }
    Renderer renderer;
    if (!renderer.Init(*window)) return HeadlessInstead(options, "No usable OpenGL context");
    Log("Window: " + window->VideoDriver() + " video, " + renderer.DeviceName());

    if (options.seed) Random::Seed(*options.seed);
    // Headphones go with the headset: binaural sound unless NW_HRTF says otherwise.
    AudioSystem::SetHrtfPreference(options.scheme == ControlScheme::OculusVR);
    World world({.contentDir = options.contentDir, .headless = false});
    WindowInput windowInput;
    windowInput.SetViewSize(window->Width(), window->Height(), world.GetInput());
    std::unique_ptr<Autoplay> bot;
    if (const int status = StartRun(world, options, bot); status != kExitOk) return status;
    RenderSystem* render = RenderSystem::Of(world);
    if (render != nullptr) {
        render->Attach(renderer, window.get());
        render->SetQualityLevel(Application::QualityLevel());
    }

    std::vector<WindowEvent> events;
    const Clock::time_point start = Clock::now();
    Clock::time_point last = start;
    float frameSeconds = 1.0f / 60.0f;  // the first frame has no measured length
    long long frames = 0;
    bool running = true;
    bool paused = false;
    FrameWatchdog watchdog;
    while (running) {
        if (const int signal = QuitSignal()) {
            Log("Quit: signal " + std::to_string(signal));
            break;
        }
        watchdog.BeginFrame(frames, world.ActiveSceneName());
        watchdog.Doing("the window's events");
        events.clear();
        window->PollEvents(events);
        for (const WindowEvent& e : events) {
            using K = WindowEvent::Kind;
            if (e.kind == K::Quit) Application::Quit();
            if (e.kind == K::KeyDown && !e.repeat && e.name == "F11") window->SetFullscreen(!window->IsFullscreen());
            // Losing focus or being minimised sends the game to the background.
            if ((e.kind == K::FocusLost || e.kind == K::Minimized) && !paused) {
                paused = true;
                Application::SetFocus(false);
            }
            if ((e.kind == K::FocusGained || e.kind == K::Restored) && paused) {
                paused = false;
                Application::SetFocus(true);
            }
            windowInput.Feed(e, world.GetInput());
        }
        if (!running || Application::IsQuitting()) break;
        FollowMouseLook(*window, windowInput, world.GetInput(), !paused);
        watchdog.Doing("the input script");
        script.Feed(world.GetTime().unscaledTime, world.GetInput());
        watchdog.Doing("the walkthrough bot");
        if (bot && bot->Tick(world) != Autoplay::State::Running) break;
        watchdog.Doing("the world's step (update and drawing)");
        world.Step(frameSeconds);
        watchdog.Doing("showing the frame (buffer swap)");
        window->SwapBuffers();
        watchdog.EndFrame();
        ++frames;
        if (options.frames && frames >= *options.frames) break;

        Clock::time_point now = Clock::now();
        if (std::chrono::duration<double>(now - last).count() < kMinFrameSeconds) {
            std::this_thread::sleep_until(last + std::chrono::duration_cast<Clock::duration>(
                                                     std::chrono::duration<double>(kMinFrameSeconds)));
            now = Clock::now();
        }
        frameSeconds = std::min(kMaxFrameSeconds, std::chrono::duration<float>(now - last).count());
        last = now;
        if (options.seconds && std::chrono::duration<double>(now - start).count() >= *options.seconds) break;
    }

    watchdog.EndFrame();  // a frame left by a break
    Application::Quit();  // quit handlers (the settings record) run while the world still exists
    int status = FinishAutoplay(world, bot.get(), PrintReport(world, options));
    if (!options.screenshot.empty()) {
        if (renderer.Screenshot(options.screenshot)) Log("Screenshot written: " + options.screenshot);
        else if (status == kExitOk) status = kExitNoScreenshot;
    }
    if (render != nullptr) render->Detach();
    return status;
}

}  // namespace nw::app
