#pragma once
// Timed routines: C++20 coroutines owned by a component. Starting one runs it
// synchronously up to its first wait. Waits count game time unless they say
// otherwise. A routine stops when its component is destroyed or its object is
// deactivated, or through its handle; it never resumes on a dead component.
// A nested routine it waits on stops with it.
//
//   Routine Stages::StopAudio(std::string name, float _Time) {
//       ...
//       co_await Wait(2.0);
//       co_await FadeAudio(source, 0.0f, 2.0f);  // a nested routine: waits until it ends
//   }
#include <coroutine>
#include <cstdint>
#include <functional>
#include <vector>

namespace nw {

class Component;
class RoutineScheduler;

enum class WaitKind : std::uint8_t { None, Seconds, RealSeconds, NextFrame, FixedStep, EndOfFrame, Condition, Routine };

struct RoutineHandle {
    std::uint32_t index = ~0u;
    std::uint32_t generation = 0;
    bool operator==(const RoutineHandle&) const = default;
};

// Awaitables. Use them only inside a Routine.
struct Wait {
    explicit Wait(double gameSeconds) : seconds(gameSeconds) {}
    double seconds;
};
struct WaitRealtime {
    explicit WaitRealtime(double realSeconds) : seconds(realSeconds) {}
    double seconds;
};
struct NextFrame {};
struct NextFixedStep {};
struct EndOfFrame {};
struct WaitUntil {
    std::function<bool()> condition;
};
struct WaitWhile {
    std::function<bool()> condition;
};

class Routine {
public:
    struct promise_type {
        WaitKind waitKind = WaitKind::None;
        double until = 0;                  // Seconds / RealSeconds: clock value to reach
        std::int64_t waitFrame = 0;        // frame in which the wait began
        std::function<bool()> condition;   // Condition: resume when true
        RoutineHandle child;               // Routine: resume when this one ends
        Routine* pendingChild = nullptr;   // set by co_await Routine, started by the scheduler

        Routine get_return_object() { return Routine{std::coroutine_handle<promise_type>::from_promise(*this)}; }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();

        std::suspend_always await_transform(Wait w);
        std::suspend_always await_transform(WaitRealtime w);
        std::suspend_always await_transform(NextFrame);
        std::suspend_always await_transform(NextFixedStep);
        std::suspend_always await_transform(EndOfFrame);
        std::suspend_always await_transform(WaitUntil w);
        std::suspend_always await_transform(WaitWhile w);
        // Runs the child routine on the same component and waits for it to end.
        std::suspend_always await_transform(Routine&& nested);
        std::suspend_always await_transform(Routine& nested) { return await_transform(std::move(nested)); }
    };

    Routine() = default;
    Routine(Routine&& other) noexcept : handle_(other.handle_) { other.handle_ = {}; }
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    bool Valid() const { return static_cast<bool>(handle_); }
    // Hands the coroutine frame over to the scheduler.
    std::coroutine_handle<promise_type> Release() {
        auto h = handle_;
        handle_ = {};
        return h;
    }

private:
    explicit Routine(std::coroutine_handle<promise_type> h) : handle_(h) {}
    std::coroutine_handle<promise_type> handle_;
};

}  // namespace nw
