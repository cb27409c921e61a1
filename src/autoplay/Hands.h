#pragma once
// The bot's hands: they turn what the bot wants this frame (turn the view,
// walk, act) into the input events of one control scheme, pushed into the
// input facade exactly where scripted input goes. They only read the world
// (where the on-screen controls are, which keys the scheme listens to).
#include <memory>
#include <string>

#include "platform/core/KeyCode.h"
#include "platform/core/Math.h"

namespace nw {

class World;

// What the bot wants this frame.
struct Intent {
    Vec2 turn;         // degrees: yaw right, pitch down positive
    Vec2 move;         // x right, y forward, length at most 1; zero stands still
    bool act = false;  // give the action input once
};

class Hands {
public:
    // The hands for the interaction engine's input mode; null with error set
    // for a scheme the bot cannot play.
    static std::unique_ptr<Hands> For(int inputMode, std::string& error);
    virtual ~Hands() = default;

    virtual const char* Name() const = 0;
    // Pushes this frame's events. An action is held for one frame and let go in the next.
    virtual void Frame(World& world, const Intent& intent) = 0;
    // Lets go of everything held (between goals, at the end).
    virtual void Release(World& world) = 0;
    // Walking is looking down (head tilt), so the bot walks only forwards.
    virtual bool WalksByTilt() const { return false; }
    // Acting is resting the gaze on the target.
    virtual bool ActsByGaze() const { return false; }
    // Walking is only straight ahead where the view looks (the headset's touchpad).
    virtual bool WalksOnlyForwards() const { return WalksByTilt(); }
    // Holds (or lets go of) a named control ("press" goals); "" or why the scheme has none.
    virtual std::string Press(World&, const std::string& control, bool /*down*/) {
        return std::string("the ") + Name() + " scheme has no control '" + control + "'";
    }
    // A touch screen for "tap" goals: a finger put down on (or lifted from) a point of it, in pixels.
    virtual bool HasTouchScreen() const { return false; }
    virtual void Tap(World&, Vec2 /*pixels*/, bool /*down*/) {}
    // "" when the action input can be given now, else what it waits for.
    virtual std::string ActionUnavailable(World&) const { return ""; }
};

}  // namespace nw
