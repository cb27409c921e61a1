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

}  // namespace nw
