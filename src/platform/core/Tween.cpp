/*
 * Coroutine bodies that call back once per frame with a blend factor, suspending on NextFrame in
 * between. The frame time comes from the current world, and is 0 when there is none.
 */
#include "platform/core/Tween.h"

#include <algorithm>
#include <cmath>

#include "platform/core/World.h"

namespace nw::tween {

float FrameTime(Clock clock) {
    World* world = World::Current();
    if (!world) return 0.0f;
    const Time& time = world->GetTime();
    return clock == Clock::Real ? time.unscaledDeltaTime : time.deltaTime;
}

float EaseOutFactor(float rate, Clock clock) { return std::clamp(FrameTime(clock) * rate, 0.0f, 1.0f); }

// With duration 0.5 and frames of 0.2 s, apply sees 0, 0.4 and 0.8; 1.2 ends the loop unapplied.
Routine Stepped(float duration, Apply apply, Clock clock) {
    if (!(duration > 0.0f) || !std::isfinite(duration)) co_return;  // nothing to step through
    float t = 0.0f;
    while (t < 1.0f) {
        if (!apply(t)) co_return;
        co_await NextFrame();
        t += FrameTime(clock) / duration;
    }
}

Routine Timed(float duration, Apply apply, Clock clock) {
    // The negated test also catches NaN. Such a duration jumps straight to the end value.
    if (!(duration > 0.0f) || !std::isfinite(duration)) {
        apply(1.0f);
        co_return;
    }
    double elapsed = 0.0;
    for (;;) {
        // Clamped, so 0.2 s frames over 0.5 s apply 0, 0.4, 0.8 and then exactly 1.
        const float t = static_cast<float>(std::min(1.0, elapsed / duration));
        if (!apply(t) || t >= 1.0f) co_return;
        co_await NextFrame();
        elapsed += FrameTime(clock);
    }
}

Routine EaseOut(float rate, Apply step, Clock clock) {
    for (;;) {
        if (!step(EaseOutFactor(rate, clock))) co_return;
        co_await NextFrame();
    }
}

}  // namespace nw::tween
