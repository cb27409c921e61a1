#include "platform/core/RoutineScheduler.h"

#include <algorithm>

#include "platform/core/Component.h"

namespace nw {

RoutineScheduler::~RoutineScheduler() {
    for (Entry& e : entries_)
        if (e.frame) e.frame.destroy();
}

RoutineHandle RoutineScheduler::Start(Component* owner, Routine routine) {
    if (!routine.Valid()) return {};
    Entry entry;
    entry.frame = routine.Release();
    entry.owner = owner;
    const RoutineHandle handle = entries_.Insert(std::move(entry));
    order_.push_back(handle.index);
    ++running_;
    Run(handle.index);
    return IsRunning(handle) ? handle : RoutineHandle{};
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
    const Entry* e = entries_.Get(handle);
    return e && !e->stopped;
}

void RoutineScheduler::Stop(RoutineHandle handle) {
    Entry* e = entries_.Get(handle);
    if (!e || e->stopped) return;
    e->stopped = true;
    // The nested routine it waits on is part of it (and unknown to the owner's list).
    Stop(e->frame.promise().child);
    // A routine that stops itself (or its owner) mid-step is finished once it suspends.
    if (Entry* self = entries_.Get(handle); self && !self->executing) Finish(handle.index);
}

void RoutineScheduler::Run(std::uint32_t index) {
    {
        Entry* entry = entries_.At(index);
        if (!entry) return;  // ended while its child started
        Entry& e = *entry;
        if (!e.owner) e.stopped = true;  // never resume on a dead component
        if (e.stopped) {
            Finish(index);
            return;
        }
        e.executing = true;
        e.frame.resume();
    }
    // The table may have grown while the routine ran.
    Entry* entry = entries_.At(index);
    if (!entry) return;
    Entry& e = *entry;
    e.executing = false;
    if (e.stopped || e.frame.done()) {
        Finish(index);
        return;
    }
    auto& promise = e.frame.promise();
    promise.waitFrame = time_.frameCount;
    if (promise.pendingChild) {
        Routine child = std::move(*promise.pendingChild);
        promise.pendingChild = nullptr;
        const RoutineHandle self = entries_.HandleAt(index);
        Component* owner = e.owner.Get();
        const RoutineHandle childHandle = Start(owner, std::move(child));
        if (Entry* c = entries_.Get(childHandle)) {
            c->waiter = self;
            if (Entry* parent = entries_.At(index)) parent->frame.promise().child = childHandle;
        } else {
            Run(index);  // the child ended at once: carry on in the same step
        }
    }
}

void RoutineScheduler::Finish(std::uint32_t index) {
    Entry* e = entries_.At(index);
    if (!e) return;
    const RoutineHandle waiter = e->waiter;
    const RoutineHandle self = entries_.HandleAt(index);
    e->frame.destroy();
    entries_.Remove(self);
    --running_;
    // A parent waiting on this routine continues right away.
    if (Entry* parent = entries_.Get(waiter); parent && !parent->stopped && !parent->executing) Run(waiter.index);
}

bool RoutineScheduler::Ready(const Routine::promise_type& p, Phase phase) const {
    switch (phase) {
        case Phase::FixedStep: return p.waitKind == WaitKind::FixedStep;
        case Phase::EndOfFrame: return p.waitKind == WaitKind::EndOfFrame;
        case Phase::Frame: break;
    }
    if (p.waitFrame >= time_.frameCount) return false;  // at least until the next frame
    switch (p.waitKind) {
        case WaitKind::Seconds: return time_.time >= p.until;
        case WaitKind::RealSeconds: return time_.unscaledTime >= p.until;
        case WaitKind::NextFrame:
        case WaitKind::None: return true;
        case WaitKind::Condition: return p.condition && p.condition();
        default: return false;
    }
}

void RoutineScheduler::Resume(Phase phase) {
    // Routines started during this pass had their first step already.
    const std::size_t count = order_.size();
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t index = order_[i];
        Entry* e = entries_.At(index);
        if (!e || e->executing) continue;
        if (!e->owner) {
            Finish(index);
            continue;
        }
        if (Ready(e->frame.promise(), phase)) Run(index);
    }
    // Drop finished entries from the order, keeping start order.
    std::erase_if(order_, [this](std::uint32_t index) { return entries_.At(index) == nullptr; });
    // Entries freed and reused during this pass may appear twice; keep the first.
    if (order_.size() > 1) {
        std::vector<bool> seen(entries_.SlotCount(), false);
        std::erase_if(order_, [&](std::uint32_t index) {
            if (seen[index]) return true;
            seen[index] = true;
            return false;
        });
    }
}

}  // namespace nw
