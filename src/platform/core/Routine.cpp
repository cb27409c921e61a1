/*
 * Records what a suspended routine waits for. Each await_transform writes the wait into the
 * promise and suspends; the scheduler later reads it there and decides when to resume.
 */
#include "platform/core/Routine.h"

#include <exception>
#include <string>

#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace nw {

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        // The frame held so far has no other owner and would leak.
        if (handle_) handle_.destroy();
        handle_ = other.handle_;
        other.handle_ = {};
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) handle_.destroy();
}

// Rethrows to learn the exception's type. Swallowing it lets the coroutine reach its final
// suspend, so it counts as done.
void Routine::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        Log(std::string("Routine stopped by an error: ") + e.what());
    } catch (...) {
        Log("Routine stopped by an unknown error");
    }
}

namespace {
const Time& Clock() {
    static const Time empty;
    // Without a current world, waits are measured from a default Time.
    World* w = World::Current();
    return w ? w->GetTime() : empty;
}
}  // namespace

std::suspend_always Routine::promise_type::await_transform(Wait w) {
    waitKind = WaitKind::Seconds;
    // Stored as an absolute clock value: Wait(2.0) at time 10 ends once the clock reaches 12.
    until = Clock().time + w.seconds;
    return {};
}

std::suspend_always Routine::promise_type::await_transform(WaitRealtime w) {
    waitKind = WaitKind::RealSeconds;
    until = Clock().unscaledTime + w.seconds;
    return {};
}

std::suspend_always Routine::promise_type::await_transform(NextFrame) {
    waitKind = WaitKind::NextFrame;
    return {};
}

std::suspend_always Routine::promise_type::await_transform(NextFixedStep) {
    waitKind = WaitKind::FixedStep;
    return {};
}

std::suspend_always Routine::promise_type::await_transform(EndOfFrame) {
    waitKind = WaitKind::EndOfFrame;
    return {};
}

std::suspend_always Routine::promise_type::await_transform(WaitUntil w) {
    waitKind = WaitKind::Condition;
    condition = std::move(w.condition);
    return {};
}

std::suspend_always Routine::promise_type::await_transform(WaitWhile w) {
    waitKind = WaitKind::Condition;
    condition = [c = std::move(w.condition)] { return !c(); };
    return {};
}

std::suspend_always Routine::promise_type::await_transform(Routine&& nested) {
    waitKind = WaitKind::Routine;
    // The pointer stays good because a temporary in the co_await expression lives in the suspended
    // frame. The scheduler must move the routine out before resuming the parent.
    pendingChild = &nested;
    return {};
}

}  // namespace nw
