// press: a named control of the scheme goes down, is held, goes up; met the frame after.
#include <algorithm>

#include "autoplay/goals/GoalStep.h"

namespace nw::autoplay {

GoalOutcome PlayPress(GoalStep& s) {
    Autoplay::Run& r = s.r;
    // Held at least a few frames, so the press is seen.
    if (r.released) {
        s.met = true;
        return GoalOutcome::Playing;
    }
    if (r.pressedAt < 0) {
        if (std::string error = r.hands->Press(s.world, s.g.control, true); !error.empty()) return s.Refuse(error);
        r.pressedAt = s.now;
    } else if (s.now - r.pressedAt >= std::max(static_cast<double>(s.g.hold), 4.0 * s.dt)) {
        r.hands->Press(s.world, s.g.control, false);
        r.released = true;
    }
    r.waitingFor = "the " + s.g.control + " press to be held and let go";
    return GoalOutcome::Playing;
}

}  // namespace nw::autoplay
