// The story's stage scripts, one routine per stage number. Each reads like its
// step list; after its last step every script waits one frame and ends.
#include "platform/core/World.h"
#include "settings/Management.h"
#include "story/Stages.h"

namespace nw {

// Opening stage of "Level_1".
Routine Stages::Stage1() {
    if (Management* m = _Management.Get()) m->Save();
    SendEvent("Level_1");
    StartRoutine(StartAudio("Music1", 3));
    co_await Wait(1.0);
    co_await NextFrame();
}

}  // namespace nw
