#pragma once
// The input facade the game reads: keys (keyboard, mouse and gamepad buttons),
// named axes, mouse and touches. Devices (the scripted virtual device, and the
// real window devices) feed it events; the frame loop latches them once per frame.
#include <array>
#include <map>
#include <string>
#include <vector>

#include "platform/core/KeyCode.h"
#include "platform/core/Math.h"

namespace nw {

enum class TouchPhase { Began, Moved, Stationary, Ended };

struct Touch {
    int fingerId = 0;
    Vec2 position;  // pixels, origin bottom-left
    Vec2 deltaPosition;
    TouchPhase phase = TouchPhase::Began;
};

struct InputEvent {
    enum class Kind { Key, Axis, MouseButton, MouseMove, Look, Touch, Gamepad };
    Kind kind = Kind::Key;
    KeyCode key = KeyCode::None;  // Key; mouse buttons as Mouse0..2
    bool down = false;            // Key, MouseButton; Gamepad: plugged in (true) or pulled out
    std::string axis;             // Axis
    float value = 0;              // Axis
    Vec2 vec;                     // MouseMove: normalised position; Look: yaw, pitch degrees; Touch: normalised
    int finger = 0;               // Touch
    TouchPhase phase = TouchPhase::Began;  // Touch
};

class Input {
public:
    // Queue an event; it takes effect at the start of the next frame.
    void Push(const InputEvent& event) { queued_.push_back(event); }
    // Latches queued events into this frame's state (called by the frame loop).
    void NewFrame();

    bool GetKey(KeyCode key) const { return held_[Index(key)]; }
    bool GetKeyDown(KeyCode key) const { return held_[Index(key)] && !wasHeld_[Index(key)]; }
    bool GetKeyUp(KeyCode key) const { return !held_[Index(key)] && wasHeld_[Index(key)]; }
    bool AnyKeyDown() const;

    // Named axes: a value set by a device wins; "Horizontal" and "Vertical" fall
    // back to A/D, W/S and the arrow keys. Values are raw (no smoothing), -1 to 1.
    float GetAxis(const std::string& name) const;
    float GetAxisRaw(const std::string& name) const { return GetAxis(name); }

    bool GetMouseButton(int button) const { return GetKey(MouseKey(button)); }
    bool GetMouseButtonDown(int button) const { return GetKeyDown(MouseKey(button)); }
    bool GetMouseButtonUp(int button) const { return GetKeyUp(MouseKey(button)); }
    Vec2 MousePosition() const { return mousePosition_; }  // pixels, origin bottom-left
    Vec2 MouseDelta() const { return mouseDelta_; }         // pixels this frame

    // View turn requested this frame, in degrees (yaw right, pitch down positive).
    Vec2 LookDelta() const { return lookDelta_; }

    // The pointer, asked for anew every frame: whatever turns the view with the
    // mouse asks for mouse look (the window captures the pointer), whatever
    // needs the pointer to click (a menu, the help panel) asks for it free, and
    // free wins. The window follows after each frame; a script-fed world ignores it.
    void RequestMouseLook() { mouseLookRequested_ = true; }
    void RequestFreePointer() { freePointerRequested_ = true; }
    bool MouseLookWanted() const { return mouseLookRequested_ && !freePointerRequested_; }
    // A menu or panel asked for the pointer this frame (gamepad and keyboard then steer its buttons).
    bool FreePointerWanted() const { return freePointerRequested_; }
    // Something reads the gamepad and keys as answers this frame (the gamepad
    // set-up learning a pad): menus then leave them alone.
    void RequestRawButtons() { rawButtonsRequested_ = true; }
    bool RawButtonsWanted() const { return rawButtonsRequested_; }

    // Gamepads plugged in (window devices, or a script's "gamepad connect"), and
    // whether one was pulled out this frame (play then pauses, so a player whose
    // pad went flat is not left walking blind).
    int GamepadCount() const { return gamepads_; }
    bool GamepadLost() const { return gamepadLost_; }

    int TouchCount() const { return static_cast<int>(touches_.size()); }
    const Touch& GetTouch(int i) const { return touches_.at(static_cast<std::size_t>(i)); }
    const std::vector<Touch>& Touches() const { return touches_; }

    // The player's look options: every view turn (mouse, look pad, gamepad) is
    // scaled, and the pitch turned round when inverted.
    void SetLookOptions(float sensitivity, bool invertY) {
        lookScale_ = sensitivity;
        invertY_ = invertY;
    }
    // The look input that turns the view by `turn` under the current look options
    // (for input that must turn exactly, like the walkthrough bot's hands).
    Vec2 LookInputFor(Vec2 turn) const {
        if (lookScale_ == 0) return {};
        return {turn.x / lookScale_, turn.y / (invertY_ ? -lookScale_ : lookScale_)};
    }
    // The keys "Horizontal" and "Vertical" fall back to (besides the arrows).
    struct MoveKeys {
        KeyCode forward = KeyCode::W, back = KeyCode::S, left = KeyCode::A, right = KeyCode::D;
    };
    void SetMoveKeys(const MoveKeys& keys) { moveKeys_ = keys; }
    const MoveKeys& GetMoveKeys() const { return moveKeys_; }

    void SetScreenSize(int width, int height) { screenWidth_ = width; screenHeight_ = height; }
    int ScreenWidth() const { return screenWidth_; }
    int ScreenHeight() const { return screenHeight_; }

    void Reset();

private:
    static std::size_t Index(KeyCode key) { return static_cast<std::size_t>(key); }
    static KeyCode MouseKey(int button);

    std::vector<InputEvent> queued_;
    std::array<bool, static_cast<std::size_t>(KeyCode::Count)> held_{};
    std::array<bool, static_cast<std::size_t>(KeyCode::Count)> wasHeld_{};
    std::map<std::string, float, std::less<>> axes_;
    Vec2 mousePosition_;
    Vec2 mouseDelta_;
    Vec2 lookDelta_;
    bool mouseLookRequested_ = false;
    bool freePointerRequested_ = false;
    bool rawButtonsRequested_ = false;
    int gamepads_ = 0;
    bool gamepadLost_ = false;
    std::vector<Touch> touches_;
    float lookScale_ = 1.0f;
    bool invertY_ = false;
    MoveKeys moveKeys_;
    int screenWidth_ = 1280;
    int screenHeight_ = 720;
};

}  // namespace nw
