// The stages of "Level_6": the lift's last stop, and the way out.
#include "story/StageScript.h"

namespace nw {

// Opening stage: the lift arrives.
NW_STAGE(22) {
    director.Save();
    director.SendEvent("Level_6");
    director.StartSound("Music1", 3);
    co_await Wait(1.0);
    director.StartSound("ElevatorStop", 0.2f);
}

// The music changes.
NW_STAGE(23) {
    director.StopSound("Music1", 3);
    director.StartSound("Music2", 3);
    co_return;
}

// The music stops and the way out leads on.
NW_STAGE(24) {
    co_await Wait(1.0);
    director.StopSound("Music2", 1);
    director.GoToLevel("Level_7");
}

}  // namespace nw
