// The goals that only watch the world: stage, active, inactive, open, closed, field, wait.
#include <charconv>
#include <cmath>

#include "autoplay/Reading.h"
#include "autoplay/goals/GoalStep.h"
#include "platform/core/Inspector.h"
#include "platform/core/SceneObject.h"

namespace nw::autoplay {
namespace {

// Both texts must parse as numbers to their last character, so "12a" or an empty text is never
// equal to anything. The tolerance follows the second value and is at least 0.0001: against 2000
// it is 0.2, so 2000.1 matches, while against 0.5 it is 0.0001.
bool NumbersEqual(const std::string& a, const std::string& b) {
    double x = 0, y = 0;
    auto [pa, ea] = std::from_chars(a.data(), a.data() + a.size(), x);
    auto [pb, eb] = std::from_chars(b.data(), b.data() + b.size(), y);
    if (ea != std::errc() || eb != std::errc() || pa != a.data() + a.size() || pb != b.data() + b.size()) return false;
    return std::fabs(x - y) <= 1e-4 * std::max(1.0, std::fabs(y));
}

// Whether a door is open or a drawer out; empty when the object has neither.
std::optional<bool> IsOpen(SceneObject* object, std::string& detail) {
    // The door is looked for first, so an object with both components is judged by its door. A
    // status that cannot be read counts as "0", which is closed.
    if (const Component* door = object->GetComponent("objDoor")) {
        const std::string status = FieldText(door, "doorStatus").value_or("0");
        detail = "doorStatus " + status;
        return status != "0";
    }
    if (const Component* drawer = object->GetComponent("objDrawer")) {
        const std::string state = FieldText(drawer, "_State").value_or("false");
        detail = "_State " + state;
        return state == "true";
    }
    return std::nullopt;
}

}  // namespace

GoalOutcome PlayStage(GoalStep& s) {
    const auto stage = FieldFloat(StoryManager(s.world), "Stage");
    // Later stages count too, so a story already past the wanted stage meets the goal. The cast
    // drops the fraction: 2.9 is still stage 2.
    s.met = stage && static_cast<int>(*stage) >= s.g.stage;
    s.r.waitingFor = "stage " + std::to_string(s.g.stage) + " (now " +
                     (stage ? std::to_string(static_cast<int>(*stage)) : std::string("no game manager")) + ")";
    return GoalOutcome::Playing;
}

GoalOutcome PlayActive(GoalStep& s) {
    s.met = s.target && s.target->ActiveInHierarchy();
    s.r.waitingFor = s.g.object + " to be active";
    return GoalOutcome::Playing;
}

GoalOutcome PlayInactive(GoalStep& s) {
    // A missing object counts as inactive, where PlayActive needs one that exists.
    s.met = !s.target || !s.target->ActiveInHierarchy();
    s.r.waitingFor = s.g.object + " to be inactive";
    return GoalOutcome::Playing;
}

GoalOutcome PlayOpenOrClosed(GoalStep& s) {
    std::string detail;
    const bool wantOpen = s.g.kind == GoalKind::Open;
    const auto open = IsOpen(s.target, detail);
    // With neither door nor drawer, open is empty and the goal is met for neither wish.
    s.met = open && *open == wantOpen;
    s.r.waitingFor = s.g.object + " to be " + (wantOpen ? "open" : "closed") + " (" + detail + ")";
    return GoalOutcome::Playing;
}

GoalOutcome PlayField(GoalStep& s) {
    std::string error;
    const std::string value = Inspect(s.world, s.g.target, error);
    // The text comparison serves words; the numeric one lets "1" match "1.0".
    s.met = error.empty() && (value == s.g.value || NumbersEqual(value, s.g.value));
    s.r.waitingFor = s.g.target + " to be " + s.g.value + " (" + (error.empty() ? "it is " + value : error) + ")";
    return GoalOutcome::Playing;
}

GoalOutcome PlayWait(GoalStep& s) {
    s.met = s.now - s.r.goalBegan >= s.g.seconds;
    s.r.waitingFor = Seconds(s.g.seconds) + " s to pass";
    return GoalOutcome::Playing;
}

}  // namespace nw::autoplay
