// A stage for the director's tests, written as a level's stage file writes its stages.
#include "story/StageScript.h"

namespace nw {

NW_STAGE(900) {
    director.StartSound("Music2", 0);
    co_await Wait(0.5);
    director.StopSound("Music2", 0);
    director.GoToNextStage();
}

}  // namespace nw
