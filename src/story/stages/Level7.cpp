// The stages of "Level_7": out of the asylum, across the grounds, the ending.
#include "platform/core/Log.h"
#include "player/Player.h"
#include "settings/Settings.h"
#include "story/StageScript.h"
#include "menus/TouchMenu.h"

namespace nw {

// Opening stage: outside at last, and the door falls shut behind. No analytics event here.
NW_STAGE(25) {
    director.Save();
    director.StartSound("Music1", 3);
    director.StartSound("Outside", 3);
    co_await Wait(1.0);
    director.StartSound("CloseDoor", 0);
}

// Through the gate into the grounds: the music turns.
NW_STAGE(26) {
    director.StopSound("Music1", 3);
    director.StartSound("Music2", 3);
    co_return;
}

// The ending: the music in the dark, then the end scene (viewer, headset,
// developer play) or the phone's game-end menu.
NW_STAGE(27) {
    director.SendEvent("Level_FullGameEnd");
    if (Player* p = director.ThePlayer()) {
        p->CloseEyes();
        p->DisableControls(true);
    }
    director.StopSound("Music2", 3);
    director.StopSound("Outside", 3);
    director.StartSound("End", 3);
    co_await Wait(29.0);
    const Settings* settings = director._Settings.Get();
    if (!settings || settings->useVR) {
        director.StopSound("End", 1);
        director.GoToLevel("Level_End_FullGame");
    } else {
        if (Player* p = director.ThePlayer()) p->EnableControls();
        if (TouchMenu* menu = director._TouchMenu.Get()) menu->LoadGameEndMenu();
        else Log("Stage27: no TouchMenu under the player");
    }
}

}  // namespace nw
