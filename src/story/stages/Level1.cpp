// The stages of "Level_1".
#include "story/StageScript.h"

namespace nw {

// Opening stage: first music.
NW_STAGE(1) {
    director.Save();
    director.SendEvent("Level_1");
    director.StartSound("Music1", 3);
    co_await Wait(1.0);
}

}  // namespace nw
