#pragma once
// Interstitial adverts, asked for when the phone menu starts a game, when the
// phone death menu opens and when "Level_3" begins. It keeps a time cap between
// adverts (the first of a run is never capped), waits up to 2.7 s for the ad
// platform to have one ready, and never shows one in VR play, in test mode or
// in a development run. It lives on the persistent settings object.
#include <string>

#include "platform/core/Component.h"

namespace nw {

class AdService : public Component {
public:
    static constexpr int kReadyPolls = 27;          // polls before giving up
    static constexpr float kReadyPollSeconds = 0.1f;  // game seconds between polls

    RoutineHandle showIntRoutine;
    bool adIsActive = false;
    bool testMode = false;
    int secondsCounter = 0;  // whole game seconds since the last attempt that passed the cap
    int AdCapSeconds = 180;
    bool firstAd = true;
    bool AllowAds = true;

    void Start() override;

    // Asks for an advert now; callers go on whatever happens.
    void showInterstitial();
    void CountSecond();
    void InterstitialClosed(const std::string& advertiser);
    // The closing report of a rewarded advert; the game shows none, so nothing registers it.
    void CompleteMethod(bool completed, const std::string& advertiser);

    Routine ShowInterstitialRoutine();
};

}  // namespace nw
