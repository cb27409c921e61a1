#pragma once
// The one tween facility: every fade, glide, swing and slide of the game is one
// of these curve kinds, run as a routine (start it, or co_await it to wait).
// `apply` gets the blend factor and returns false to stop early (its target has
// gone); blending the value itself is the caller's, so any type fits.
//
//   StartRoutine(tween::Stepped(0.6f, [this](float t) { SetAlpha(Lerp(a0, 1, t)); return true; }));
//
// Stepped    linear, one step per frame of frame-time / duration; applies t = 0
//            first and ends as soon as t reaches 1, short of the exact target.
// Timed      a fixed-duration lerp: t is the time since the start over the duration,
//            and the last frame applies exactly 1.
// EaseOut    every frame the value moves frame-time x rate of the remaining way;
//            `step` makes that move and returns false once it has arrived.
// Each counts game time (slowed by the pause menus) unless told Clock::Real.
#include <functional>

#include "platform/core/Routine.h"

namespace nw::tween {

enum class Clock { Game, Real };

using Apply = std::function<bool(float t)>;

Routine Stepped(float duration, Apply apply, Clock clock = Clock::Game);
Routine Timed(float duration, Apply apply, Clock clock = Clock::Game);
Routine EaseOut(float rate, Apply step, Clock clock = Clock::Game);

// The factor of one ease-out move this frame (frame-time x rate, at most 1), for
// components that blend in their own per-frame call rather than in a routine.
float EaseOutFactor(float rate, Clock clock = Clock::Game);
// The frame time of the clock.
float FrameTime(Clock clock);

}  // namespace nw::tween
