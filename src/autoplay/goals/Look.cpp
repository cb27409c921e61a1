// look: hold the view centre on an object for a while.
#include "autoplay/goals/GoalStep.h"

namespace nw::autoplay {

GoalOutcome PlayLook(GoalStep& s) {
    Autoplay::Run& r = s.r;
    if (s.AimAt(s.target, 0, false)) {
        if (r.aimedSince < 0) r.aimedSince = s.now;
        s.met = s.now - r.aimedSince >= s.g.hold;
        r.waitingFor = "the view to rest on " + s.g.object + " for " + Seconds(s.g.hold) + " s";
    } else {
        r.aimedSince = -1;
    }
    return GoalOutcome::Playing;
}

}  // namespace nw::autoplay
