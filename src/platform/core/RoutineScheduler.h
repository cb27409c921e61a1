#pragma once
#include <coroutine>
#include <cstdint>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/core/SlotTable.h"
#include "platform/core/Time.h"

namespace nw {

class Component;

// Owns the frames of running routines and resumes them in start order.
class RoutineScheduler {
public:
    explicit RoutineScheduler(const Time& time) : time_(time) {}
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // Runs the routine up to its first wait; the handle is empty if it already ended.
    RoutineHandle Start(Component* owner, Routine routine);
    void Stop(RoutineHandle handle);
    bool IsRunning(RoutineHandle handle) const;

    enum class Phase { FixedStep, Frame, EndOfFrame };
    void Resume(Phase phase);

    std::size_t RunningCount() const { return running_; }

private:
    using Handle = std::coroutine_handle<Routine::promise_type>;
    struct Entry {
        Handle frame;
        Ref<Component> owner;
        bool executing = false;
        bool stopped = false;
        RoutineHandle waiter;  // a parent waiting for this routine to end
    };

    bool Ready(const Routine::promise_type& p, Phase phase) const;
    void Run(std::uint32_t index);
    void Finish(std::uint32_t index);

    const Time& time_;
    SlotTable<Entry, RoutineHandle> entries_;  // live while the routine's frame exists
    std::vector<std::uint32_t> order_;  // live entries in start order (may hold finished ones until compacted)
    std::size_t running_ = 0;
};

}  // namespace nw
