// tap: a finger down on an on-screen button's centre, held a few frames, up; met the frame after.
#include "autoplay/goals/GoalStep.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiCollect.h"

namespace nw::autoplay {

GoalOutcome PlayTap(GoalStep& s) {
    Autoplay::Run& r = s.r;
    const Vec2 screen{static_cast<float>(s.world.GetInput().ScreenWidth()), static_cast<float>(s.world.GetInput().ScreenHeight())};
    std::optional<UiRect> rect;
    // The buttons are placed anew on each call, so the rectangle fits the current screen size. If
    // several entries belong to the target, the last one wins.
    for (const PlacedButton& placed : PlaceScreenButtons(s.world, screen))
        if (placed.button && placed.button->Object() == s.target) rect = placed.rect;
    r.waitingFor = s.g.object + " to show on the screen";
    // No finger goes down until the button has a place on the screen and its object is active.
    if (!rect || !s.target->ActiveInHierarchy()) return GoalOutcome::Playing;
    const Vec2 centre{rect->x + rect->width * 0.5f, rect->y + rect->height * 0.5f};
    const long long frame = s.world.GetTime().frameCount;
    if (r.tappedFrame < 0) {
        r.hands->Tap(s.world, centre, true);
        r.tappedFrame = frame;
    } else if (frame - r.tappedFrame >= 4) {
        // The finger lifts on the first call at least four frames after it went down: down on
        // frame 100, up on 104 at the earliest.
        r.hands->Tap(s.world, centre, false);
        r.released = true;
    }
    r.waitingFor = "the tap on " + s.g.object + " to go down and lift";
    return GoalOutcome::Playing;
}

}  // namespace nw::autoplay
