/*
 * Owns the SDL window, its OpenGL context and the opened gamepads, and hides SDL behind Impl.
 * Create prepares the environment, opens video with a context and, if the configuration allows it,
 * tries again offscreen when no display works. PollEvents then drains SDL's queue, opening and
 * closing pads on the way before handing each event to the translator. Cleanup sits in Impl's
 * destructor, which also runs when Create gives up halfway.
 */
#include "platform/window/Window.h"

#include <SDL.h>

#include <unistd.h>

#include <cstdlib>
#include <map>

#include "platform/core/Log.h"
#include "platform/window/DriverAllocations.h"
#include "platform/window/SdlEvents.h"

namespace nw {

struct Window::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool offscreen = false;
    bool fullscreen = false;
    bool relativeMouse = false;
    bool warnedRelative = false;
    bool sdlOpen = false;  // this window holds SDL's video subsystems
    std::string runtimeDir;  // the private XDG_RUNTIME_DIR made for this window, if any
    // Opened pads by instance id, the id that removal events carry. The handles are owned here and
    // closed on removal or in the destructor.
    std::map<SDL_JoystickID, SDL_GameController*> pads;

    // Tears down in reverse order of dependence: pads and context first, then the window, and the
    // SDL subsystems last.
    ~Impl() {
        [[maybe_unused]] const DriverAllocations driverAllocations;
        for (auto& [id, pad] : pads) SDL_GameControllerClose(pad);
        if (context != nullptr) SDL_GL_DeleteContext(context);
        if (window != nullptr) SDL_DestroyWindow(window);
        // SDL counts subsystem users, and a failed OpenWith has already given its count back. The
        // flag prevents a second release.
        if (sdlOpen) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS);
        if (!runtimeDir.empty()) {
            const char* now = std::getenv("XDG_RUNTIME_DIR");
            // The variable is cleared only if it still names this window's folder, so a value set
            // later by somebody else survives. rmdir removes only an empty folder.
            if (now != nullptr && runtimeDir == now) unsetenv("XDG_RUNTIME_DIR");
            rmdir(runtimeDir.c_str());
        }
    }

    // Without XDG_RUNTIME_DIR, SDL's probe for a Wayland display prints an
    // error to the console on every run with no X display. With no Wayland
    // display named either, no compositor can be reached anyway: an empty
    // private folder lets the probe fail quietly.
    void QuietWaylandProbe() {
        const char* dir = std::getenv("XDG_RUNTIME_DIR");
        const char* wayland = std::getenv("WAYLAND_DISPLAY");
        // A variable that is set but empty is treated like one that is missing.
        if ((dir != nullptr && *dir != '\0') || (wayland != nullptr && *wayland != '\0')) return;
        std::string path = "/tmp/nightward-runtime-XXXXXX";
        // mkdtemp replaces the X characters in place, so the buffer must be writable. runtimeDir
        // is filled only after success, so the destructor has nothing to remove otherwise.
        if (mkdtemp(path.data()) == nullptr) return;  // then the probe prints its error; harmless
        runtimeDir = path;
        setenv("XDG_RUNTIME_DIR", runtimeDir.c_str(), 1);
    }

    sdl::EventContext Context() const {
        sdl::EventContext c;
        SDL_GetWindowSize(window, &c.windowWidth, &c.windowHeight);
        SDL_GL_GetDrawableSize(window, &c.drawableWidth, &c.drawableHeight);
        return c;
    }

    // Takes a device index, which can change as devices come and go, and files the pad under its
    // lasting instance id.
    void OpenPad(int deviceIndex) {
        if (SDL_IsGameController(deviceIndex) == SDL_FALSE) return;
        SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex);
        if (pad == nullptr) {
            Log(std::string("Window: cannot open gamepad: ") + SDL_GetError());
            return;
        }
        const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
        // Opening a pad that is already open adds a reference to the same handle. Closing it here
        // drops just that extra reference, and the handle in the map stays usable.
        if (pads.count(id) != 0) {
            SDL_GameControllerClose(pad);
            return;
        }
        pads[id] = pad;
        const char* name = SDL_GameControllerName(pad);
        Log(std::string("Gamepad connected: ") + (name != nullptr ? name : "unnamed"));
    }
};

Window::Window() : impl_(std::make_unique<Impl>()) {}
Window::~Window() = default;

namespace {

// Opens SDL video with the given driver (null: SDL's choice) and a window with a
// GL 3.3 core context on it; false (SDL cleaned up again) when either fails.
bool OpenWith(const char* driver, const WindowConfig& config, SDL_Window*& window, SDL_GLContext& context,
              std::string& error) {
    [[maybe_unused]] const DriverAllocations driverAllocations;  // the context and the driver behind it
    // The hint must be set before video starts, since SDL picks its driver during initialization.
    if (driver != nullptr) SDL_SetHint(SDL_HINT_VIDEODRIVER, driver);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS) != 0) {
        error = SDL_GetError();
        return false;
    }
    // SDL reads these attributes when it creates the window and context, so they have to be set
    // first.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // The scene is drawn into the renderer's own buffers; the window needs colour only.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (config.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (config.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    // Each dimension falls back on its own: a request for 8 x 900 opens 1280 x 900.
    const int w = config.width >= 16 && config.width <= 16384 ? config.width : 1280;
    const int h = config.height >= 16 && config.height <= 16384 ? config.height : 720;
    window = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (window != nullptr) context = SDL_GL_CreateContext(window);
    if (window == nullptr || context == nullptr) {
        // The message is copied before cleaning up, because later SDL calls may overwrite it.
        error = SDL_GetError();
        if (window != nullptr) SDL_DestroyWindow(window);
        // Cleared so that Impl's destructor does not destroy the window a second time.
        window = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS);
        return false;
    }
    return true;
}

}  // namespace

std::unique_ptr<Window> Window::Create(const WindowConfig& config) {
    std::unique_ptr<Window> win(new Window());
    Impl& im = *win->impl_;
    std::string error;
    // Has to run before the first OpenWith, where SDL probes for displays.
    im.QuietWaylandProbe();
    const char* envDriver = std::getenv("SDL_VIDEODRIVER");
    // Used only to skip the fallback: if the offscreen driver was already asked for and failed,
    // trying it again is pointless. When only the environment names it, SDL reads that variable
    // itself.
    const bool wantOffscreen = config.offscreen || (envDriver != nullptr && std::string(envDriver) == "offscreen");
    bool ok = OpenWith(config.offscreen ? "offscreen" : nullptr, config, im.window, im.context, error);
    if (!ok && !wantOffscreen && config.fallbackToOffscreen) {
        Log("Window: no display (" + error + "); rendering offscreen");
        ok = OpenWith("offscreen", config, im.window, im.context, error);
    }
    if (!ok) {
        Log("Window: cannot create a window with an OpenGL 3.3 context: " + error);
        return nullptr;
    }
    // From here on the destructor is responsible for shutting the SDL subsystems down.
    im.sdlOpen = true;
    const char* driver = SDL_GetCurrentVideoDriver();
    // Asks SDL which driver is running, since the fallback or the environment may have chosen it.
    im.offscreen = driver != nullptr && std::string(driver) == "offscreen";
    im.fullscreen = config.fullscreen;
    SDL_GL_MakeCurrent(im.window, im.context);
    SDL_GL_SetSwapInterval(config.vsync ? 1 : 0);  // not every driver can; either is fine
    // Pads already plugged in arrive as "added" events on the first poll.
    return win;
}

void Window::PollEvents(std::vector<WindowEvent>& out) {
    SDL_Event e;
    while (SDL_PollEvent(&e) != 0) {
        if (e.type == SDL_CONTROLLERDEVICEADDED) impl_->OpenPad(e.cdevice.which);
        if (e.type == SDL_CONTROLLERDEVICEREMOVED) {
            // The lookup finds nothing for a pad that was never opened; the event is still
            // translated below.
            auto it = impl_->pads.find(e.cdevice.which);
            if (it != impl_->pads.end()) {
                SDL_GameControllerClose(it->second);
                impl_->pads.erase(it);
                Log("Gamepad disconnected");
            }
        }
        // The sizes are read anew for each event, so a resize in the middle of the queue reports
        // the current drawable size.
        sdl::TranslateEvent(e, impl_->Context(), out);
    }
}

void Window::SwapBuffers() { SDL_GL_SwapWindow(impl_->window); }

void Window::MakeCurrent() { SDL_GL_MakeCurrent(impl_->window, impl_->context); }

void Window::SetFullscreen(bool on) {
    if (on == impl_->fullscreen) return;
    if (SDL_SetWindowFullscreen(impl_->window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Log(std::string("Window: cannot change fullscreen: ") + SDL_GetError());
        return;
    }
    // Recorded only after SDL agreed, so a failed switch leaves the old state and can be tried
    // again.
    impl_->fullscreen = on;
}

bool Window::IsFullscreen() const { return impl_->fullscreen; }

void Window::SetRelativeMouseMode(bool on) {
    if (SDL_SetRelativeMouseMode(on ? SDL_TRUE : SDL_FALSE) != 0 && on && !impl_->warnedRelative) {
        // Offscreen there is no pointer to capture; relative motion still arrives.
        Log(std::string("Window: pointer capture unavailable: ") + SDL_GetError());
        impl_->warnedRelative = true;
    }
    // Stores the request even if the capture failed, so RelativeMouseMode tells what was asked
    // for.
    impl_->relativeMouse = on;
}

bool Window::RelativeMouseMode() const { return impl_->relativeMouse; }

void Window::SetTitle(const std::string& title) { SDL_SetWindowTitle(impl_->window, title.c_str()); }

// Measured in pixels, so on a high-density display it can exceed the width given in the
// configuration.
int Window::Width() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(impl_->window, &w, &h);
    return w;
}

int Window::Height() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(impl_->window, &w, &h);
    return h;
}

bool Window::IsOffscreen() const { return impl_->offscreen; }

std::string Window::VideoDriver() const {
    const char* d = SDL_GetCurrentVideoDriver();
    return d != nullptr ? d : "";
}

// Counts the pads that were opened successfully, not every device plugged in.
int Window::GamepadCount() const { return static_cast<int>(impl_->pads.size()); }

}  // namespace nw
