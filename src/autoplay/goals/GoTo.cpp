// goto: walk to an object or a point, or until the story's stage takes over on the way.
#include "autoplay/Reading.h"
#include "autoplay/goals/GoalStep.h"

namespace nw::autoplay {

GoalOutcome PlayGoTo(GoalStep& s) {
    Vec3 end = s.g.point ? *s.g.point : AimPoint(s.target);
    if (s.mesh)
        if (auto sampled = s.mesh->SamplePosition(end, 3.0f)) end = *sampled;
    s.met = s.WalkTo(end, s.g.within);
    if (!s.met && s.g.untilStage > 0) {
        const auto stage = FieldFloat(StoryManager(s.world), "Stage");
        s.met = stage && static_cast<int>(*stage) >= s.g.untilStage;
        if (s.met) s.intent = {};  // the story took over on the way: stop walking
    }
    return GoalOutcome::Playing;
}

}  // namespace nw::autoplay
