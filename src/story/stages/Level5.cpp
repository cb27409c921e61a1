// The stages of "Level_5": down in the lift, out and back to it.
#include "story/StageScript.h"

namespace nw {

// Opening stage: the lift arrives.
NW_STAGE(18) {
    director.Save();
    director.SendEvent("Level_5");
    director.StartSound("Music1", 10);
    co_await Wait(0.4);
    director.StartSound("ElevatorStop", 0.2f);
}

// Out of the lift: a pause before the way back opens up.
NW_STAGE(19) {
    co_await Wait(9.0);
    director.GoToNextStage();
}

// A gate for the ride down.
NW_STAGE(20) { co_return; }

// The lift leaves with the player in it.
NW_STAGE(21) {
    director.StopSound("Music1", 10);
    director.StartSound("ElevatorStart", 0.2f);
    co_await Wait(10.0);
    director.StopSound("ElevatorStart", 1);
    director.GoToLevel("Level_6");
}

}  // namespace nw
