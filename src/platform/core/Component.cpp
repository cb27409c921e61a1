/*
 * Switches a behaviour on and off, runs its timed routines and calls its registered operations by
 * name. Names are looked up in type_, and the routines run in the world's scheduler with this
 * component given as their owner. Handles are kept in two lists, routines_ for StartRoutine and
 * invokes_ for delayed calls, so CancelInvoke can end the second group alone while StopAllRoutines
 * ends both.
 */
#include "platform/core/Component.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"

namespace nw {

Transform& Component::GetTransform() const { return object_->transform; }

World& Component::GetWorld() const { return object_->GetWorld(); }

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // The new setting is already stored at this point; only the callbacks are held back while the
    // object is inactive or not awake.
    if (destroying_ || !object_->ActiveInHierarchy() || !awoken_) return;
    if (enabled && !onEnableCalled_) {
        // Set before the callback, so that an OnEnable which disables its own component still gets
        // the matching OnDisable.
        onEnableCalled_ = true;
        OnEnable();
        GetWorld().QueueStart(this);
    } else if (!enabled && onEnableCalled_) {
        onEnableCalled_ = false;
        OnDisable();
    }
}

bool Component::IsActiveAndEnabled() const {
    return enabled_ && !destroying_ && object_->ActiveInHierarchy();
}

RoutineHandle Component::StartRoutine(Routine routine) {
    if (destroying_ || !object_->ActiveInHierarchy()) {
        Log("Routine not started: " + ObjectPath(object_) + " is inactive");
        return {};
    }
    // Finished routines are swept out at each start, which keeps the list from growing over a long
    // run.
    std::erase_if(routines_, [this](RoutineHandle h) { return !GetWorld().Routines().IsRunning(h); });
    const RoutineHandle handle = GetWorld().Routines().Start(this, std::move(routine));
    // A routine that has already ended by the time Start returns is not recorded.
    if (GetWorld().Routines().IsRunning(handle)) routines_.push_back(handle);
    return handle;
}

RoutineHandle Component::StartRoutine(std::string_view name) {
    const OpInfo* op = type_->FindOp(name);
    if (!op || !op->isRoutine) {
        Log("No routine named " + std::string(name) + " on " + type_->name);
        return {};
    }
    return StartRoutine(op->routine(*this, {}));
}

void Component::StopRoutine(RoutineHandle handle) { GetWorld().Routines().Stop(handle); }

void Component::StopAllRoutines() {
    if (!object_) return;
    auto& scheduler = GetWorld().Routines();
    // Stopping may run waiting parents; take the list first.
    auto handles = std::move(routines_);
    // A moved-from vector has no guaranteed content, hence the explicit clear.
    routines_.clear();
    for (RoutineHandle h : handles) scheduler.Stop(h);
    auto invokes = std::move(invokes_);
    invokes_.clear();
    for (RoutineHandle h : invokes) scheduler.Stop(h);
}

bool Component::IsRunning(RoutineHandle handle) const { return GetWorld().Routines().IsRunning(handle); }

bool Component::Call(std::string_view operation, const Value& argument) {
    const OpInfo* op = type_->FindOp(operation);
    if (!op) {
        Log("No operation named " + std::string(operation) + " on " + type_->name);
        return false;
    }
    // True means the operation was found, even if an inactive object then keeps its routine from
    // starting.
    if (op->isRoutine) StartRoutine(op->routine(*this, argument));
    else op->call(*this, argument);
    return true;
}

namespace {
// The name is taken by value so that it lives in the coroutine, long after the caller's string is
// gone. With delay 2 and interval 0.5 the calls come at about 2, 2.5 and 3 seconds.
Routine InvokeLater(Component* self, std::string operation, float delay, float interval, bool repeat) {
    co_await Wait(delay);
    while (true) {
        self->Call(operation);
        if (!repeat) co_return;
        co_await Wait(interval);
    }
}
}  // namespace

void Component::InvokeRepeating(std::string operation, float delay, float interval) {
    // Checked right away, so a wrong name is logged here and not at every repeat.
    if (!type_->FindOp(operation)) {
        Log("No operation named " + operation + " on " + type_->name);
        return;
    }
    // Without a positive interval the endless loop in InvokeLater would have no time between its
    // calls.
    if (interval <= 0) {
        Log("InvokeRepeating of " + operation + " needs an interval above 0");
        return;
    }
    const RoutineHandle h = GetWorld().Routines().Start(this, InvokeLater(this, std::move(operation), delay, interval, true));
    if (GetWorld().Routines().IsRunning(h)) invokes_.push_back(h);
}

void Component::Invoke(std::string operation, float delay) {
    if (!type_->FindOp(operation)) {
        Log("No operation named " + operation + " on " + type_->name);
        return;
    }
    // Goes straight to the scheduler, so StartRoutine's test for an inactive object is not made
    // and the handle lands in invokes_.
    const RoutineHandle h = GetWorld().Routines().Start(this, InvokeLater(this, std::move(operation), delay, 0, false));
    if (GetWorld().Routines().IsRunning(h)) invokes_.push_back(h);
}

void Component::CancelInvoke() {
    auto invokes = std::move(invokes_);
    invokes_.clear();
    for (RoutineHandle h : invokes) GetWorld().Routines().Stop(h);
}

}  // namespace nw
