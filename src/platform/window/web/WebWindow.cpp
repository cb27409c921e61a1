// The browser's window: the page's canvas (#canvas) with a WebGL 2 context, and
// its html5 events (keys, mouse, touches, focus, size) plus polled gamepads in
// the same neutral WindowEvents the desktop window gives.
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/window/Window.h"
#include "platform/window/web/WebKeys.h"

namespace nw {

namespace {
constexpr const char* kCanvas = "#canvas";
// Stick values below this are noise from the pad's springs (0 to 1), as on the desktop.
constexpr float kStickDeadZone = 0.15f;

float DeadZone(float v) {
    const float a = std::fabs(v);
    if (a < kStickDeadZone) return 0.0f;
    const float scaled = (a - kStickDeadZone) / (1.0f - kStickDeadZone);
    return std::copysign(std::min(scaled, 1.0f), v);
}

constexpr double kPi = 3.14159265358979323846;

// Where the back of the phone points, from the browser's device orientation
// (alpha about the vertical, beta about the device's x, gamma about its y):
// heading clockwise from the alpha origin and pitch above the horizon, degrees.
// The screen's own rotation does not move that direction, so it needs no term.
void LookDirection(double alpha, double beta, double gamma, double& heading, double& pitch) {
    const double a = alpha * kPi / 180, b = beta * kPi / 180, g = gamma * kPi / 180;
    const double fx = -std::sin(g) * std::cos(a) - std::cos(g) * std::sin(b) * std::sin(a);
    const double fy = -std::sin(g) * std::sin(a) + std::cos(g) * std::sin(b) * std::cos(a);
    const double fz = -std::cos(g) * std::cos(b);
    heading = std::atan2(fx, fy) * 180 / kPi;
    pitch = std::asin(std::clamp(fz, -1.0, 1.0)) * 180 / kPi;
}

struct Pad {
    std::vector<bool> buttons;
    std::vector<float> axes;
};
}  // namespace

namespace {
// The canvas's state, which the event callbacks fill.
struct Canvas {
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = 0;
    std::vector<WindowEvent> queue;  // events since the last poll
    bool fullscreen = false;
    bool relativeMouse = false;
    int width = 1, height = 1;  // drawable pixels
    double cssWidth = 1, cssHeight = 1;
    std::map<long, Pad> pads;
    bool haveOrientation = false;
    double heading = 0, pitch = 0;  // the last device orientation's look direction

    // The canvas's drawable size follows its size on the page at the device's pixel ratio.
    bool UpdateSize() {
        emscripten_get_element_css_size(kCanvas, &cssWidth, &cssHeight);
        const double ratio = emscripten_get_device_pixel_ratio();
        const int w = std::max(1, static_cast<int>(std::lround(cssWidth * ratio)));
        const int h = std::max(1, static_cast<int>(std::lround(cssHeight * ratio)));
        if (w == width && h == height) return false;
        width = w;
        height = h;
        emscripten_set_canvas_element_size(kCanvas, w, h);
        return true;
    }

    Vec2 Pixels(double cssX, double cssY) const {
        const double sx = width / std::max(cssWidth, 1.0), sy = height / std::max(cssHeight, 1.0);
        return Vec2(static_cast<float>(cssX * sx), static_cast<float>(height - cssY * sy));
    }

    void Push(WindowEvent e) { queue.push_back(std::move(e)); }

    void PollPads() {
        if (emscripten_sample_gamepad_data() != EMSCRIPTEN_RESULT_SUCCESS) return;
        const int count = emscripten_get_num_gamepads();
        std::map<long, bool> seen;
        for (int i = 0; i < count; ++i) {
            EmscriptenGamepadEvent g{};
            if (emscripten_get_gamepad_status(i, &g) != EMSCRIPTEN_RESULT_SUCCESS || !g.connected) continue;
            const long id = g.index;
            seen[id] = true;
            auto [it, added] = pads.try_emplace(id);
            Pad& pad = it->second;
            if (added) {
                Log(std::string("Gamepad connected: ") + g.id);
                WindowEvent e;
                e.kind = WindowEvent::Kind::GamepadAdded;
                e.id = id;
                Push(e);
            }
            pad.buttons.resize(static_cast<std::size_t>(g.numButtons), false);
            for (int b = 0; b < g.numButtons; ++b) {
                const bool down = g.digitalButton[b] != 0;
                if (down == pad.buttons[static_cast<std::size_t>(b)]) continue;
                pad.buttons[static_cast<std::size_t>(b)] = down;
                if (b == 6 || b == 7) {  // the triggers are axes, as on the desktop
                    WindowEvent e;
                    e.kind = WindowEvent::Kind::GamepadAxis;
                    e.name = b == 6 ? "lefttrigger" : "righttrigger";
                    e.value = static_cast<float>(g.analogButton[b]);
                    e.id = id;
                    Push(e);
                    continue;
                }
                const std::string_view name = web::GamepadButtonName(b);
                if (name.empty()) continue;
                WindowEvent e;
                e.kind = down ? WindowEvent::Kind::GamepadButtonDown : WindowEvent::Kind::GamepadButtonUp;
                e.name = std::string(name);
                e.id = id;
                Push(e);
            }
            static constexpr const char* kAxes[] = {"leftx", "lefty", "rightx", "righty"};
            pad.axes.resize(4, 0.0f);
            for (int a = 0; a < std::min(g.numAxes, 4); ++a) {
                const float v = static_cast<float>(g.axis[a]);
                if (v == pad.axes[static_cast<std::size_t>(a)]) continue;
                pad.axes[static_cast<std::size_t>(a)] = v;
                WindowEvent e;
                e.kind = WindowEvent::Kind::GamepadAxis;
                e.name = kAxes[a];
                e.value = v;
                e.id = id;
                Push(e);
                if (a < 2) {  // the left stick also as the named axes, up positive
                    WindowEvent n = e;
                    n.name = a == 0 ? "Horizontal" : "Vertical";
                    n.value = a == 0 ? DeadZone(v) : -DeadZone(v);
                    Push(n);
                }
            }
        }
        for (auto it = pads.begin(); it != pads.end();) {
            if (seen.count(it->first) != 0) {
                ++it;
                continue;
            }
            Log("Gamepad disconnected");
            WindowEvent e;
            e.kind = WindowEvent::Kind::GamepadRemoved;
            e.id = it->first;
            Push(e);
            it = pads.erase(it);
        }
    }
};

Canvas* g_window = nullptr;  // the one canvas; callbacks find their window here

EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* k, void*) {
    if (g_window == nullptr) return EM_FALSE;
    const std::string_view name = web::KeyNameForCode(k->code);
    if (name.empty()) return EM_FALSE;
    WindowEvent e;
    e.kind = type == EMSCRIPTEN_EVENT_KEYDOWN ? WindowEvent::Kind::KeyDown : WindowEvent::Kind::KeyUp;
    e.name = std::string(name);
    e.repeat = k->repeat != 0;
    g_window->Push(e);
    // Keys the game uses are its own; the page keeps the rest (F5, F12, ...).
    const bool functionKey = name.size() > 1 && name[0] == 'F' && name[1] >= '0' && name[1] <= '9';
    return functionKey ? EM_FALSE : EM_TRUE;
}

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* m, void*) {
    if (g_window == nullptr) return EM_FALSE;
    WindowEvent e;
    e.position = g_window->Pixels(m->targetX, m->targetY);
    if (type == EMSCRIPTEN_EVENT_MOUSEMOVE) {
        e.kind = WindowEvent::Kind::MouseMove;
        const double sx = g_window->width / std::max(g_window->cssWidth, 1.0);
        e.delta = Vec2(static_cast<float>(m->movementX * sx), static_cast<float>(-m->movementY * sx));
    } else {
        e.kind = type == EMSCRIPTEN_EVENT_MOUSEDOWN ? WindowEvent::Kind::MouseButtonDown : WindowEvent::Kind::MouseButtonUp;
        e.button = m->button == 0 ? 0 : m->button == 2 ? 1 : m->button == 1 ? 2 : -1;
        if (e.button < 0) return EM_FALSE;
    }
    g_window->Push(e);
    return EM_TRUE;
}

EM_BOOL OnWheel(int, const EmscriptenWheelEvent* w, void*) {
    if (g_window == nullptr) return EM_FALSE;
    WindowEvent e;
    e.kind = WindowEvent::Kind::MouseWheel;
    // Lines or pixels: one step per notch either way.
    const double step = w->deltaMode == DOM_DELTA_PIXEL ? 100.0 : w->deltaMode == DOM_DELTA_LINE ? 3.0 : 1.0;
    e.delta = Vec2(static_cast<float>(w->deltaX / step), static_cast<float>(-w->deltaY / step));
    g_window->Push(e);
    return EM_TRUE;
}

EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* t, void*) {
    if (g_window == nullptr) return EM_FALSE;
    Canvas& w = *g_window;
    for (int i = 0; i < t->numTouches; ++i) {
        const EmscriptenTouchPoint& p = t->touches[i];
        if (p.isChanged == 0) continue;
        WindowEvent e;
        e.kind = type == EMSCRIPTEN_EVENT_TOUCHSTART  ? WindowEvent::Kind::FingerDown
                 : type == EMSCRIPTEN_EVENT_TOUCHMOVE ? WindowEvent::Kind::FingerMove
                                                      : WindowEvent::Kind::FingerUp;
        e.id = p.identifier;
        e.position = Vec2(static_cast<float>(p.targetX / std::max(w.cssWidth, 1.0)),
                          static_cast<float>(1.0 - p.targetY / std::max(w.cssHeight, 1.0)));
        e.value = 1.0f;
        w.Push(e);
    }
    return EM_TRUE;  // no emulated mouse events, no page scroll
}

EM_BOOL OnFocus(int type, const EmscriptenFocusEvent*, void*) {
    if (g_window == nullptr) return EM_FALSE;
    WindowEvent e;
    e.kind = type == EMSCRIPTEN_EVENT_FOCUS ? WindowEvent::Kind::FocusGained : WindowEvent::Kind::FocusLost;
    g_window->Push(e);
    return EM_FALSE;
}

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* v, void*) {
    if (g_window == nullptr) return EM_FALSE;
    WindowEvent e;
    e.kind = v->hidden != 0 ? WindowEvent::Kind::Minimized : WindowEvent::Kind::Restored;
    g_window->Push(e);
    return EM_FALSE;
}

EM_BOOL OnOrientation(int, const EmscriptenDeviceOrientationEvent* o, void*) {
    if (g_window == nullptr) return EM_FALSE;
    // A browser without sensors sends empty readings, which arrive as zeros: they are not a pose.
    if (o->alpha == 0 && o->beta == 0 && o->gamma == 0) return EM_FALSE;
    Canvas& w = *g_window;
    double heading = 0, pitch = 0;
    LookDirection(o->alpha, o->beta, o->gamma, heading, pitch);
    if (w.haveOrientation) {
        double turn = heading - w.heading;
        if (turn > 180) turn -= 360;
        if (turn < -180) turn += 360;
        const double up = pitch - w.pitch;
        if (std::fabs(turn) > 1e-4 || std::fabs(up) > 1e-4) {
            // The head's own turn, not a pointer's motion: it leaves the pointer where it is.
            WindowEvent e;
            e.kind = WindowEvent::Kind::HeadTurn;
            e.delta = Vec2(static_cast<float>(turn), static_cast<float>(up));
            w.Push(e);
        }
    }
    w.haveOrientation = true;
    w.heading = heading;
    w.pitch = pitch;
    return EM_FALSE;
}

EM_BOOL OnFullscreen(int, const EmscriptenFullscreenChangeEvent* f, void*) {
    if (g_window != nullptr) g_window->fullscreen = f->isFullscreen != 0;
    return EM_FALSE;
}

EM_BOOL OnPointerLock(int, const EmscriptenPointerlockChangeEvent* p, void*) {
    if (g_window != nullptr && p->isActive == 0) g_window->relativeMouse = false;
    return EM_FALSE;
}

}  // namespace

struct Window::Impl : Canvas {};

Window::Window() : impl_(std::make_unique<Impl>()) {}

Window::~Window() {
    if (g_window == impl_.get()) {
        g_window = nullptr;
        emscripten_html5_remove_all_event_listeners();
    }
    if (impl_->context != 0) emscripten_webgl_destroy_context(impl_->context);
}

std::unique_ptr<Window> Window::Create(const WindowConfig& config) {
    if (g_window != nullptr) {
        Log("Window: the page has one canvas, and a window already holds it");
        return nullptr;
    }
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    attributes.alpha = EM_FALSE;
    attributes.depth = EM_FALSE;  // the scene is drawn into the renderer's own buffers
    attributes.stencil = EM_FALSE;
    attributes.antialias = EM_FALSE;
    attributes.preserveDrawingBuffer = EM_TRUE;  // screenshots read the last frame back
    attributes.enableExtensionsByDefault = EM_TRUE;
    attributes.powerPreference = EM_WEBGL_POWER_PREFERENCE_HIGH_PERFORMANCE;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context(kCanvas, &attributes);
    if (context <= 0) {
        Log("Window: this browser cannot create a WebGL 2 context on the page's canvas");
        return nullptr;
    }
    std::unique_ptr<Window> win(new Window());
    Impl& im = *win->impl_;
    im.context = context;
    emscripten_webgl_make_context_current(context);
    im.UpdateSize();
    if (config.fullscreen) win->SetFullscreen(true);
    g_window = &im;

    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, OnKey);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, OnKey);
    emscripten_set_mousedown_callback(kCanvas, nullptr, EM_TRUE, OnMouse);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, OnMouse);
    emscripten_set_mousemove_callback(kCanvas, nullptr, EM_TRUE, OnMouse);
    emscripten_set_wheel_callback(kCanvas, nullptr, EM_TRUE, OnWheel);
    emscripten_set_touchstart_callback(kCanvas, nullptr, EM_TRUE, OnTouch);
    emscripten_set_touchmove_callback(kCanvas, nullptr, EM_TRUE, OnTouch);
    emscripten_set_touchend_callback(kCanvas, nullptr, EM_TRUE, OnTouch);
    emscripten_set_touchcancel_callback(kCanvas, nullptr, EM_TRUE, OnTouch);
    // The window's own focus only: captured, the page's buttons taking focus from the canvas would pause the game.
    emscripten_set_focus_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, OnFocus);
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, OnFocus);
    emscripten_set_visibilitychange_callback(nullptr, EM_TRUE, OnVisibility);
    emscripten_set_fullscreenchange_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_TRUE, OnFullscreen);
    emscripten_set_pointerlockchange_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_TRUE, OnPointerLock);
    emscripten_set_deviceorientation_callback(nullptr, EM_TRUE, OnOrientation);
    emscripten_sample_gamepad_data();  // starts the browser's gamepad polling
    return win;
}

void Window::PollEvents(std::vector<WindowEvent>& out) {
    Impl& im = *impl_;
    if (im.UpdateSize()) {
        WindowEvent e;
        e.kind = WindowEvent::Kind::Resized;
        e.width = im.width;
        e.height = im.height;
        im.Push(e);
    }
    im.PollPads();
    out.insert(out.end(), im.queue.begin(), im.queue.end());
    im.queue.clear();
}

// The browser shows the frame when the main loop's callback returns.
void Window::SwapBuffers() {}

void Window::MakeCurrent() { emscripten_webgl_make_context_current(impl_->context); }

void Window::SetFullscreen(bool on) {
    if (on == impl_->fullscreen) return;
    // Browsers grant full screen only from a user's gesture; the page's button is the sure way.
    const EMSCRIPTEN_RESULT r = on ? emscripten_request_fullscreen(kCanvas, EM_TRUE) : emscripten_exit_fullscreen();
    if (r != EMSCRIPTEN_RESULT_SUCCESS && r != EMSCRIPTEN_RESULT_DEFERRED)
        Log("Window: the browser refused full screen (use the page's full-screen button)");
}

bool Window::IsFullscreen() const { return impl_->fullscreen; }

void Window::SetRelativeMouseMode(bool on) {
    if (on) emscripten_request_pointerlock(kCanvas, EM_TRUE);  // deferred to the next click if need be
    else emscripten_exit_pointerlock();
    impl_->relativeMouse = on;
}

bool Window::RelativeMouseMode() const { return impl_->relativeMouse; }

void Window::SetTitle(const std::string& title) { emscripten_set_window_title(title.c_str()); }

int Window::Width() const { return impl_->width; }
int Window::Height() const { return impl_->height; }
bool Window::IsOffscreen() const { return false; }
std::string Window::VideoDriver() const { return "browser"; }
int Window::GamepadCount() const { return static_cast<int>(impl_->pads.size()); }

}  // namespace nw
