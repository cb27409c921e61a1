/*
 * Turns each frame's Intent into the input events of one control scheme and pushes them into the
 * world's Input. Hands::For picks the class for an input mode; its Frame method then pushes keys,
 * axes, look input or touches. What is held is remembered between calls, in HeldKey, the axis
 * arrays or Finger, so that events go out on changes and Release can let go of whatever is still
 * down. Touch gestures are spread over several Frame calls: one call puts a finger down, and later
 * ones drag or lift it.
 */
#include "autoplay/Hands.h"

#include <algorithm>
#include <cmath>

#include "autoplay/Reading.h"
#include "input/ControllerMovement.h"
#include "input/EditorMouseLook.h"
#include "input/TouchControls.h"
#include "platform/core/Input.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/touch/TouchButton.h"
#include "platform/touch/TouchJoystick.h"
#include "platform/touch/TouchLookPad.h"
#include "platform/vr/VRRuntime.h"

namespace nw {
namespace {

// A stick or key is pushed once the wanted movement passes this share of full.
constexpr float kKeyThreshold = 0.38f;

// An unbound key (None) pushes nothing, so callers can pass a scheme's key without checking it.
// The three mouse buttons share the KeyCode type with the keyboard but have to go out as
// MouseButton events.
void PushKey(World& world, KeyCode key, bool down) {
    if (key == KeyCode::None) return;
    InputEvent e;
    e.kind = key == KeyCode::Mouse0 || key == KeyCode::Mouse1 || key == KeyCode::Mouse2 ? InputEvent::Kind::MouseButton
                                                                                        : InputEvent::Kind::Key;
    e.key = key;
    e.down = down;
    world.GetInput().Push(e);
}

void PushLook(World& world, Vec2 degrees) {
    // Without a wanted turn no event goes out at all. Otherwise the event carries look input
    // rather than degrees, because LookInputFor converts the turn first.
    if (degrees.x == 0 && degrees.y == 0) return;
    InputEvent e;
    e.kind = InputEvent::Kind::Look;
    e.vec = world.GetInput().LookInputFor(degrees);  // whatever the player's look options
    world.GetInput().Push(e);
}

void PushAxis(World& world, const std::string& axis, float value) {
    // A movement axis may have no name; it is skipped here, and the value is held within -1 to 1,
    // so 1.3 goes out as 1.
    if (axis.empty()) return;
    InputEvent e;
    e.kind = InputEvent::Kind::Axis;
    e.axis = axis;
    e.value = mathf::Clamp(value, -1.0f, 1.0f);
    world.GetInput().Push(e);
}

Vec2 ScreenSize(World& world) {
    const Input& in = world.GetInput();
    return {static_cast<float>(in.ScreenWidth()), static_cast<float>(in.ScreenHeight())};
}

// Touch events carry the position as a share of the screen, not in pixels: pixel 480 on a screen
// 1920 wide goes out as 0.25.
void PushTouch(World& world, int finger, Vec2 pixels, TouchPhase phase) {
    const Vec2 screen = ScreenSize(world);
    InputEvent e;
    e.kind = InputEvent::Kind::Touch;
    e.finger = finger;
    e.vec = {pixels.x / screen.x, pixels.y / screen.y};
    e.phase = phase;
    world.GetInput().Push(e);
}

// A key that is pushed only when its state changes.
struct HeldKey {
    KeyCode key = KeyCode::None;
    bool down = false;
    // If the scheme's key changes while the old one is held, the old key is released first;
    // otherwise it would stay down with nobody left to release it. The new key can go down in the
    // same call. With None as the key, down stays false, so no release is owed later.
    void Set(World& world, KeyCode k, bool want) {
        if (k != key) {
            if (down) PushKey(world, key, false);
            key = k;
            down = false;
        }
        if (want != down && key != KeyCode::None) {
            PushKey(world, key, want);
            down = want;
        }
    }
};

// The turn as the head sees it: the developer's mouse look scales it by its sensitivity.
Vec2 LookFor(World& world, Vec2 turn) {
    // The component is found by its type name, which is what makes the static_cast below valid.
    // Dividing cancels the scaling: with a sensitivity of 2, a wanted turn of 10 degrees goes in
    // as 5. A disabled component, or a sensitivity close to zero that would blow the division up,
    // leaves the turn as it is.
    if (const Component* c = autoplay::PlayerComponent(world, "EditorMouseLook", true)) {
        const auto* look = static_cast<const EditorMouseLook*>(c);
        if (look->Enabled() && look->sensitivity > 1e-3f) {
            turn = turn / look->sensitivity;
            if (look->invertY) turn.y = -turn.y;
        }
    }
    return turn;
}

// Developer play and a gamepad in a viewer: the movement's keys or axes, the
// mouse (or head) turns the view, the action key acts.
class PadHands : public Hands {
public:
    explicit PadHands(bool viewer) : viewer_(viewer) {}
    const char* Name() const override { return viewer_ ? "viewer-gamepad" : "developer"; }

    void Frame(World& world, const Intent& intent) override {
        PushLook(world, LookFor(world, intent.turn));
        SceneObject* player = autoplay::PlayerObject(world);
        auto* pad = player ? player->GetComponent<ControllerMovement>() : nullptr;
        // A movement on axes gets the graded value, with the sign flipped for an inverted axis:
        // forward 1 goes out as -1 when yAxisInv is set. Without a ControllerMovement on the
        // player, only looking and acting remain.
        if (pad && pad->useAxis) {
            const Vec2 axes{intent.move.x * (pad->xAxisInv ? -1.0f : 1.0f), intent.move.y * (pad->yAxisInv ? -1.0f : 1.0f)};
            SetAxis(world, 0, pad->xAxis, axes.x);
            SetAxis(world, 1, pad->yAxis, axes.y);
        } else if (pad) {
            // Keys are all or nothing, so each direction is compared with the threshold by itself:
            // a move of (0.3, 0.95) holds btnUp alone, while (0.7, 0.7) holds btnUp and btnRight.
            // All four are set every time, so a key is let go as soon as its direction is no
            // longer wanted.
            up_.Set(world, pad->btnUp, intent.move.y > kKeyThreshold);
            down_.Set(world, pad->btnDown, intent.move.y < -kKeyThreshold);
            right_.Set(world, pad->btnRight, intent.move.x > kKeyThreshold);
            left_.Set(world, pad->btnLeft, intent.move.x < -kKeyThreshold);
        }
        fire_.Set(world, autoplay::ActionKey(world), intent.act);
    }

    void Release(World& world) override {
        // Each key is given its own current code, so Set sees a plain release and not a change of
        // binding. Keys that are not down push nothing.
        for (HeldKey* k : {&up_, &down_, &left_, &right_, &fire_}) k->Set(world, k->key, false);
        for (int i = 0; i < 2; ++i) SetAxis(world, i, axisName_[i], 0);
    }

    std::string ActionUnavailable(World& world) const override {
        return autoplay::ActionKey(world) == KeyCode::None ? "an action key (the scheme has none)" : "";
    }

private:
    // Pushes an axis only when its value changes. If the slot's axis gets another name while it is
    // off zero, the old axis is set back to 0 first, or it would keep its last value. The stored
    // value is reset with it, so the new axis is compared with 0.
    void SetAxis(World& world, int i, const std::string& name, float value) {
        if (name != axisName_[i] && axisValue_[i] != 0) PushAxis(world, axisName_[i], 0), axisValue_[i] = 0;
        axisName_[i] = name;
        if (value != axisValue_[i]) PushAxis(world, name, value);
        axisValue_[i] = value;
    }

    bool viewer_;
    HeldKey up_, down_, left_, right_, fire_;
    std::string axisName_[2];
    float axisValue_[2] = {0, 0};
};

// The phone in a viewer: head turns, walking by looking down; acting by gaze
// dwell, or by a screen tap (the primary mouse button, as the desktop gives it).
class ViewerHands : public Hands {
public:
    explicit ViewerHands(bool tap) : tap_(tap) {}
    const char* Name() const override { return tap_ ? "viewer-tap" : "viewer"; }
    bool WalksByTilt() const override { return true; }
    bool ActsByGaze() const override { return !tap_; }

    // The wanted move is not read here: in this scheme walking follows from where the head looks,
    // so the caller has to put it into the turn. Without tap, the act flag is not read either,
    // since resting the gaze does the acting.
    void Frame(World& world, const Intent& intent) override {
        PushLook(world, intent.turn);
        if (tap_) tapping_.Set(world, KeyCode::Mouse0, intent.act);
    }
    void Release(World& world) override { tapping_.Set(world, KeyCode::Mouse0, false); }

private:
    bool tap_;
    HeldKey tapping_;
};

// The phone in the hand: a finger on the on-screen stick, one dragging on the
// look pad, one tapping the Use button. Positions come from the controls' own
// screen rectangles.
class TouchHands : public Hands {
public:
    const char* Name() const override { return "touch"; }

    // Three fingers with numbers of their own work side by side, so walking, looking and pressing
    // Use can overlap in one frame.
    void Frame(World& world, const Intent& intent) override {
        Stick(world, intent.move);
        LookPad(world, intent.turn);
        Button(world, intent.act);
    }

    void Release(World& world) override {
        // Each finger is lifted where it last was, including one left down by Tap.
        for (Finger* f : {&stick_, &look_, &button_, &tap_})
            if (f->down) PushTouch(world, f->id, f->at, TouchPhase::Ended), f->down = false;
    }

    bool HasTouchScreen() const override { return true; }
    void Tap(World& world, Vec2 pixels, bool down) override {
        // Repeating the current state is ignored, so each Began is matched by one Ended.
        if (down == tap_.down) return;
        tap_.at = pixels;
        tap_.down = down;
        PushTouch(world, tap_.id, pixels, down ? TouchPhase::Began : TouchPhase::Ended);
    }

    std::string ActionUnavailable(World& world) const override {
        const TouchButton* use = UseButton(world);
        if (!use) return "an on-screen Use button (the touch controls have none)";
        // ActiveInHierarchy is asked because a hidden parent hides the button too. A hidden button
        // gets a different text from a missing one, as it may still show up later.
        if (!use->Object()->ActiveInHierarchy() || !use->Enabled()) return "the Use button to show";
        return "";
    }

private:
    struct Finger {
        int id = 0;
        bool down = false;
        Vec2 at;
        // Counted for the look finger alone: frames in a row in which it rests without a turn.
        int idleFrames = 0;
    };

    static TouchControls* Controls(World& world) {
        // Null when there is no player or it has no touch controls, so each caller checks before
        // going on.
        Component* c = autoplay::PlayerComponent(world, "TouchControls", true);
        return c ? static_cast<TouchControls*>(c) : nullptr;
    }
    static const TouchButton* UseButton(World& world) {
        TouchControls* controls = Controls(world);
        SceneObject* fire = controls ? controls->_Fire1.Get() : nullptr;
        return fire ? fire->GetComponent<TouchButton>() : nullptr;
    }
    static UiRect Rect(World& world, const TouchControl& control) { return control.ScreenRect(ScreenSize(world)); }
    static Vec2 Centre(const UiRect& r) { return {r.x + r.width * 0.5f, r.y + r.height * 0.5f}; }

    void Stick(World& world, Vec2 move) {
        TouchControls* controls = Controls(world);
        SceneObject* stickObject = controls ? controls->_LeftStick.Get() : nullptr;
        const TouchJoystick* stick = stickObject ? stickObject->GetComponent<TouchJoystick>() : nullptr;
        const bool shown = stick && stickObject->ActiveInHierarchy() && stick->Enabled();
        // The finger is lifted when the stick is hidden or the move is shorter than 0.01, the
        // limit 1e-4 being its square.
        if (!shown || move.SqrMagnitude() < 1e-4f) {
            if (stick_.down) PushTouch(world, stick_.id, stick_.at, TouchPhase::Ended), stick_.down = false;
            return;
        }
        const UiRect rect = Rect(world, *stick);
        const Vec2 centre = Centre(rect);
        // The first call only puts the finger down on the centre; the drag begins with the next
        // one, so walking starts a frame late.
        if (!stick_.down) {
            stick_.at = centre;
            stick_.down = true;
            PushTouch(world, stick_.id, centre, TouchPhase::Began);
            return;
        }
        // The stick's travel is scaled to pixels for this screen. With a travel of 60 and a scale
        // of 2, a move of (0, 0.5) puts the finger 60 pixels from the centre along y.
        const float travel = stick->TravelRadius() * stick->ScaleFor(ScreenSize(world));
        const Vec2 to = centre + move * travel;
        // A change of up to 0.1 pixel (0.01 squared) is not sent, so steady walking does not push
        // an event every frame.
        if ((to - stick_.at).SqrMagnitude() > 0.01f) {
            stick_.at = to;
            PushTouch(world, stick_.id, to, TouchPhase::Moved);
        }
    }

    // A point of the pad to put the finger down on: its centre, or the nearest
    // point of a grid that is on the screen and on no other control.
    Vec2 PadStart(World& world, const TouchLookPad& pad, const UiRect& rect) const {
        const Vec2 screen = ScreenSize(world);
        std::vector<UiRect> others;
        for (const TouchControl* c : world.FindObjectsOfType<TouchControl>())
            if (c != &pad && c->Enabled()) others.push_back(Rect(world, *c));
        // A point is free when it lies inside the pad, at least one pixel from the screen's edges
        // and in no other enabled control's rectangle, where the touch could land on that control
        // instead.
        const auto free = [&](Vec2 p) {
            if (p.x < 1 || p.y < 1 || p.x > screen.x - 1 || p.y > screen.y - 1 || !rect.Contains(p)) return false;
            return std::none_of(others.begin(), others.end(), [&](const UiRect& r) { return r.Contains(p); });
        };
        const Vec2 centre = Centre(rect);
        if (free(centre)) return centre;
        // If none of the 121 grid points is free either, the centre is used all the same.
        Vec2 best = centre;
        float bestDistance = 1e30f;
        for (int i = 0; i <= 10; ++i)
            for (int j = 0; j <= 10; ++j) {
                const Vec2 p{rect.x + rect.width * static_cast<float>(i) / 10.0f, rect.y + rect.height * static_cast<float>(j) / 10.0f};
                if (free(p) && (p - centre).SqrMagnitude() < bestDistance) best = p, bestDistance = (p - centre).SqrMagnitude();
            }
        return best;
    }

    void LookPad(World& world, Vec2 turn) {
        TouchControls* controls = Controls(world);
        const TouchLookPad* pad = nullptr;
        // The loop does not stop at a match, so with several enabled pads the last one is used.
        if (controls)
            for (TouchLookPad* p : controls->Object()->GetComponentsInChildren<TouchLookPad>())
                if (p->Enabled()) pad = p;
        const bool turning = turn.x != 0 || turn.y != 0;
        // A short pause keeps the finger down, so a turn that resumes carries on the same swipe;
        // the 21st idle frame in a row lifts it. If the pad has gone, it is lifted at once, and
        // the order of the test skips the count.
        if (!pad || !turning) {
            // A finger resting on the pad turns nothing; lift it after a moment.
            if (look_.down && (!pad || ++look_.idleFrames > 20))
                PushTouch(world, look_.id, look_.at, TouchPhase::Ended), look_.down = false;
            return;
        }
        look_.idleFrames = 0;
        const UiRect rect = Rect(world, *pad);
        // The turn wanted in the frame of a touch-down is not saved, nor is one that runs out of
        // room below. The caller has to ask for what is left of it in a later frame.
        if (!look_.down) {
            look_.at = PadStart(world, *pad, rect);
            look_.down = true;
            PushTouch(world, look_.id, look_.at, TouchPhase::Began);  // the touch-down turns nothing
            return;
        }
        const float scale = pad->ScaleFor(ScreenSize(world));
        // The fallback keeps the division below finite when the pad's setting is about zero. At
        // 0.2 degrees per pixel and a scale of 2, a turn of 3 degrees drags 30 pixels.
        const float perPixel = pad->degreesPerPixel > 1e-4f ? pad->degreesPerPixel : 0.2f;
        const Vec2 pixels{turn.x / perPixel * scale, (pad->invertY ? turn.y : -turn.y) / perPixel * scale};
        const Vec2 to = look_.at + pixels;
        const Vec2 screen = ScreenSize(world);
        // The finger is lifted at its old position, so the move that would leave the pad or the
        // screen is not sent.
        if (!rect.Contains(to) || to.x < 0 || to.y < 0 || to.x > screen.x || to.y > screen.y) {
            // Out of room: lift, and swipe again from the start next frame.
            PushTouch(world, look_.id, look_.at, TouchPhase::Ended);
            look_.down = false;
            return;
        }
        look_.at = to;
        PushTouch(world, look_.id, to, TouchPhase::Moved);
    }

    void Button(World& world, bool act) {
        // A tap takes two calls: one presses, and the next lifts whatever act says. If act stays
        // set, the button is therefore pressed every other frame.
        if (button_.down) {
            PushTouch(world, button_.id, button_.at, TouchPhase::Ended);
            button_.down = false;
            return;
        }
        const TouchButton* use = UseButton(world);
        if (!act || !use) return;
        button_.at = Centre(Rect(world, *use));
        button_.down = true;
        PushTouch(world, button_.id, button_.at, TouchPhase::Began);
    }

    // Finger numbers well away from a real screen's first fingers.
    Finger stick_{20, false, {}, 0}, look_{21, false, {}, 0}, button_{22, false, {}, 0}, tap_{23, false, {}, 0};
};

// The headset's handheld controller, held through the keyboard's stand-in
// (platform/vr/VRRuntime.h): the thumb on the touchpad walks, the pad's edges
// click turns and run mode, the trigger acts, the head turns with the view.
class HeadsetHands : public Hands {
public:
    const char* Name() const override { return "headset"; }
    bool WalksOnlyForwards() const override { return true; }

    void Frame(World& world, const Intent& intent) override {
        const VRSimulationKeys keys = Keys(world);
        // Sideways and backward movement has no counterpart here: below, only a forward push past
        // the threshold is passed on.
        PushLook(world, intent.turn);
        // A press goal holds the pad itself; walking rests the thumb at the top edge.
        if (pressing_.empty()) thumb_.Set(world, keys.padUp, intent.move.y > kKeyThreshold);
        trigger_.Set(world, keys.triggerAlt, intent.act);
    }

    void Release(World& world) override {
        for (HeldKey* k : {&thumb_, &trigger_, &edge_, &click_, &back_}) k->Set(world, k->key, false);
        // Clearing the name gives the thumb back to walking in the next Frame.
        pressing_.clear();
    }

    std::string Press(World& world, const std::string& control, bool down) override {
        const VRSimulationKeys keys = Keys(world);
        // While a name is stored, Frame leaves the thumb alone; otherwise its walking rule would
        // undo the press in the next frame.
        pressing_ = down ? control : "";
        if (control == "touch") {
            thumb_.Set(world, keys.padUp, down);
        } else if (control == "trigger") {
            trigger_.Set(world, keys.triggerAlt, down);
        } else if (control == "back") {
            back_.Set(world, keys.backAlt, down);
        } else if (control.rfind("pad-", 0) == 0) {
            // For the centre there is no edge key, so edge_ pushes nothing and the click goes out
            // alone.
            const KeyCode edge = control == "pad-up"      ? keys.padUp
                                 : control == "pad-down"  ? keys.padDown
                                 : control == "pad-left"  ? keys.padLeft
                                 : control == "pad-right" ? keys.padRight
                                                          : KeyCode::None;  // the centre
            // The thumb comes off first because walking and pad-up use the same key: with both
            // holders on it, the key would be pressed twice, and the release of one would leave
            // the other out of step.
            if (down) thumb_.Set(world, thumb_.key, false);
            // The edge is pushed before the click, so the click arrives with the thumb's place
            // already known.
            edge_.Set(world, edge, down);
            click_.Set(world, keys.padClick, down);
        } else {
            return Hands::Press(world, control, down);
        }
        return "";
    }

private:
    // A world without a VRRuntime gets the default key set instead of a null access.
    static VRSimulationKeys Keys(World& world) {
        VRRuntime* vr = VRRuntime::Of(world);
        return vr ? vr->Keys() : VRSimulationKeys{};
    }
    HeldKey thumb_, trigger_, edge_, click_, back_;
    std::string pressing_;
};

}  // namespace

// The caller owns the result. Modes 0 and 4 share PadHands and differ only in the name it reports;
// modes 2 and 3 share ViewerHands, whose flag chooses between gaze and tap. On success error is
// left untouched.
std::unique_ptr<Hands> Hands::For(int inputMode, std::string& error) {
    switch (inputMode) {
        case 0: return std::make_unique<PadHands>(false);
        case 1: return std::make_unique<TouchHands>();
        case 2: return std::make_unique<ViewerHands>(false);
        case 3: return std::make_unique<ViewerHands>(true);
        case 4: return std::make_unique<PadHands>(true);
        case 5: return std::make_unique<HeadsetHands>();
        default:
            error = "the walkthrough bot does not play input mode " + std::to_string(inputMode);
            return nullptr;
    }
}

}  // namespace nw
