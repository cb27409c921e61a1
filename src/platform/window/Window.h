#pragma once
// The game's window and its OpenGL context (SDL2), and the events it receives
// translated into neutral WindowEvents for the input facade. Without a display,
// an offscreen window (SDL's offscreen driver with EGL) still renders, for
// screenshots.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace nw {

struct WindowEvent {
    enum class Kind {
        KeyDown,
        KeyUp,
        MouseMove,
        MouseButtonDown,
        MouseButtonUp,
        MouseWheel,
        FingerDown,
        FingerMove,
        FingerUp,
        GamepadButtonDown,
        GamepadButtonUp,
        GamepadAxis,
        GamepadAdded,
        GamepadRemoved,
        FocusGained,
        FocusLost,
        Minimized,
        Restored,
        Resized,
        Quit,
        HeadTurn,  // a tracked head moved (the browser's device orientation or headset pose)
    };
    Kind kind = Kind::Quit;
    // Keys: "A".."Z", "Alpha0".."Alpha9", "Space", "Return", "Escape", "Tab",
    // "Backspace", "LeftShift", ..., "UpArrow", ..., "F1".."F12" (by key position,
    // so W-A-S-D stay put on every keyboard layout). Gamepad buttons:
    // "JoystickButton0".."JoystickButton19". Gamepad axes: "Horizontal" and
    // "Vertical" (left stick, up positive, with a dead zone) and the raw
    // "leftx", "lefty", "rightx", "righty", "lefttrigger", "righttrigger".
    std::string name;
    bool repeat = false;  // KeyDown from holding the key
    // Mouse: pixels, origin bottom-left, y up. Finger: 0 to 1, origin bottom-left.
    Vec2 position;
    // Mouse: pixels moved (y up). Finger: normalised movement. Wheel: steps (y away from the user).
    // HeadTurn: degrees the head turned (x right, y up).
    Vec2 delta;
    int button = 0;         // mouse: 0 left, 1 right, 2 middle
    std::int64_t id = 0;    // finger id; gamepad instance id
    float value = 0;        // gamepad axis: -1 to 1 (triggers 0 to 1); finger pressure
    int width = 0, height = 0;  // Resized: drawable size in pixels
};

struct WindowConfig {
    std::string title = "Nightward";
    int width = 1280;   // pixels
    int height = 720;   // pixels
    bool resizable = true;
    bool fullscreen = false;  // desktop-sized borderless
    bool offscreen = false;   // render with no visible window (no display needed)
    bool vsync = true;
    // When no display can be opened, go offscreen rather than fail.
    bool fallbackToOffscreen = true;
};

class Window {
public:
    // Null (with a log line saying why) when no window or GL 3.3 context can be made.
    static std::unique_ptr<Window> Create(const WindowConfig& config);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Appends this frame's events; also opens and closes gamepads as they come and go.
    void PollEvents(std::vector<WindowEvent>& out);
    void SwapBuffers();
    void MakeCurrent();

    void SetFullscreen(bool on);
    bool IsFullscreen() const;
    // Captures the pointer: it is hidden and only relative motion is reported.
    void SetRelativeMouseMode(bool on);
    bool RelativeMouseMode() const;
    void SetTitle(const std::string& title);

    int Width() const;   // drawable pixels
    int Height() const;  // drawable pixels
    bool IsOffscreen() const;
    std::string VideoDriver() const;
    int GamepadCount() const;

private:
    Window();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace nw
