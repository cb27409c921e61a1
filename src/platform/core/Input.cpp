#include "platform/core/Input.h"

#include <algorithm>

namespace nw {

// Other buttons map to None, whose slot NewFrame never sets, so GetMouseButton(5) reads false
// instead of indexing outside the array.
KeyCode Input::MouseKey(int button) {
    switch (button) {
        case 0: return KeyCode::Mouse0;
        case 1: return KeyCode::Mouse1;
        case 2: return KeyCode::Mouse2;
        default: return KeyCode::None;
    }
}

void Input::NewFrame() {
    wasHeld_ = held_;
    mouseDelta_ = {};
    lookDelta_ = {};
    mouseLookRequested_ = false;
    freePointerRequested_ = false;
    rawButtonsRequested_ = false;
    gamepadLost_ = false;
    // Touches that ended last frame go away; the rest stand still unless moved.
    std::erase_if(touches_, [](const Touch& t) { return t.phase == TouchPhase::Ended; });
    for (Touch& t : touches_) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {};
    }
    const Vec2 screen{static_cast<float>(screenWidth_), static_cast<float>(screenHeight_)};
    // Every edge is seen, in order: a key or button that already went down or up
    // this frame (a quick click on a slow frame, or a release and the next
    // press) stops the batch at its next change, which then comes next frame. A
    // finger's tap stays within a frame (Began then Ended), but a finger that
    // ended this frame begins again only next frame, so the lift is seen first.
    std::vector<bool> changedNow(held_.size(), false);
    std::size_t taken = 0;
    for (; taken < queued_.size(); ++taken) {
        const InputEvent& e = queued_[taken];
        const bool key = e.kind == InputEvent::Kind::Key || e.kind == InputEvent::Kind::MouseButton;
        if (key && e.key != KeyCode::None && e.down != held_[Index(e.key)]) {
            if (changedNow[Index(e.key)]) break;
            changedNow[Index(e.key)] = true;
        }
        if (e.kind == InputEvent::Kind::Touch && e.phase == TouchPhase::Began &&
            std::any_of(touches_.begin(), touches_.end(),
                        [&](const Touch& t) { return t.fingerId == e.finger && t.phase == TouchPhase::Ended; }))
            break;
        switch (e.kind) {
            case InputEvent::Kind::Key:
            case InputEvent::Kind::MouseButton:
                if (e.key != KeyCode::None) held_[Index(e.key)] = e.down;
                break;
            case InputEvent::Kind::Axis: axes_[e.axis] = mathf::Clamp(e.value, -1.0f, 1.0f); break;
            case InputEvent::Kind::Gamepad:
                if (e.down) {
                    ++gamepads_;
                } else {
                    gamepads_ = std::max(0, gamepads_ - 1);
                    gamepadLost_ = true;
                }
                break;
            case InputEvent::Kind::MouseMove: {
                const Vec2 p{e.vec.x * screen.x, e.vec.y * screen.y};
                mouseDelta_ += p - mousePosition_;
                mousePosition_ = p;
                break;
            }
            case InputEvent::Kind::Look: lookDelta_ += Vec2{e.vec.x * lookScale_, e.vec.y * (invertY_ ? -lookScale_ : lookScale_)}; break;
            case InputEvent::Kind::Touch: {
                const Vec2 p{e.vec.x * screen.x, e.vec.y * screen.y};
                auto it = std::find_if(touches_.begin(), touches_.end(),
                                       [&](const Touch& t) { return t.fingerId == e.finger; });
                if (e.phase == TouchPhase::Began) {
                    if (it == touches_.end()) it = touches_.insert(touches_.end(), Touch{e.finger, p, {}, {}});
                    it->position = p;
                    it->phase = TouchPhase::Began;
                } else if (it != touches_.end()) {
                    it->deltaPosition += p - it->position;
                    it->position = p;
                    if (it->phase != TouchPhase::Began) it->phase = e.phase;
                    if (e.phase == TouchPhase::Ended) it->phase = TouchPhase::Ended;
                }
                break;
            }
        }
    }
    queued_.erase(queued_.begin(), queued_.begin() + static_cast<std::ptrdiff_t>(taken));
}

bool Input::AnyKeyDown() const {
    for (std::size_t i = 1; i < held_.size(); ++i)
        if (held_[i] && !wasHeld_[i]) return true;
    return false;
}

float Input::GetAxis(const std::string& name) const {
    // A device value of exactly 0 falls through, so a centred stick does not block the keys.
    if (auto it = axes_.find(name); it != axes_.end() && it->second != 0.0f) return it->second;
    // Each direction counts once however many of its keys are held, and opposite directions cancel
    // to 0.
    auto keys = [this](KeyCode negA, KeyCode negB, KeyCode posA, KeyCode posB) {
        float v = 0;
        if (GetKey(posA) || GetKey(posB)) v += 1;
        if (GetKey(negA) || GetKey(negB)) v -= 1;
        return v;
    };
    if (name == "Horizontal") return keys(moveKeys_.left, KeyCode::LeftArrow, moveKeys_.right, KeyCode::RightArrow);
    if (name == "Vertical") return keys(moveKeys_.back, KeyCode::DownArrow, moveKeys_.forward, KeyCode::UpArrow);
    return 0.0f;
}

// Mouse position, look options, move keys and screen size survive. Clearing both key arrays
// together means that no key reports as released.
void Input::Reset() {
    queued_.clear();
    held_ = {};
    wasHeld_ = {};
    axes_.clear();
    mouseDelta_ = {};
    lookDelta_ = {};
    mouseLookRequested_ = false;
    freePointerRequested_ = false;
    rawButtonsRequested_ = false;
    gamepadLost_ = false;  // the pads themselves stay plugged in
    touches_.clear();
}

}  // namespace nw
