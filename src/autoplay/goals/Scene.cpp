// scene: the named scene is the active one; the goals after it are checked against it.
#include "autoplay/goals/GoalStep.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace nw::autoplay {

GoalOutcome PlayScene(GoalStep& s) {
    s.met = s.world.ActiveSceneName() == s.g.scene;
    s.r.waitingFor = "scene " + s.g.scene + " (the active scene is " + s.world.ActiveSceneName() + ")";
    if (!s.met) return GoalOutcome::Playing;
    // The goals from here on are this scene's: check them as Begin checks the first scene's.
    if (std::string err = s.walkthrough.CheckFrom(s.world, s.r.index + 1, s.r.hands->Name()); !err.empty()) {
        Log("Walkthrough failed: " + err);
        s.r.hands->Release(s.world);
        s.state = Autoplay::State::Failed;
        return GoalOutcome::Failed;
    }
    return GoalOutcome::Playing;
}

}  // namespace nw::autoplay
