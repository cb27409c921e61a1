// The stages of "Level_3".
#include "ads/AdService.h"
#include "story/StageScript.h"

namespace nw {

// Opening stage: outside, by the car. Phone play gets an advert here.
NW_STAGE(11) {
    director.Save();
    director.SendEvent("Level_3");
    if (AdService* ads = director._AdService.Get()) {
        ads->showInterstitial();
        co_await Wait(0.5);
    }
    director.StartSound("Outside", 3);
    co_await Wait(1.0);
    director.StartSound("Car", 0);
    co_await Wait(3.0);
}

// The house door gives: the lock turns, it swings in, and "Level_4" begins inside.
NW_STAGE(12) {
    co_await Wait(1.2);
    director.StartSound("OpenDoor", 0);
    director.GoToLevel("Level_4");
}

}  // namespace nw
