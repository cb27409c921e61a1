/*
 * Rations full-screen adverts by a count of seconds that runs from start-up. A request passes the
 * permission, test and cap checks in turn, then hands over to a routine that polls the ad platform
 * and shows an advert if one is ready. The platform's closing callback ends the cycle by clearing
 * the active flag.
 */
#include "ads/AdService.h"

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/services/AdMediation.h"
#include "platform/services/Application.h"
#include "platform/vr/VRRuntime.h"

namespace nw {

void AdService::Start() {
    if (!AllowAds) {
        GetWorld().Destroy(this);
        return;
    }
    // The string must match the operation registered in NW_OPS below.
    InvokeRepeating("CountSecond", 1.0f, 1.0f);
}

void AdService::showInterstitial() {
    if (!AllowAds) return;
    Log("AllowAds");
    const VRRuntime* vr = VRRuntime::Of(GetWorld());
    if (testMode || Application::IsDevelopmentRun() || (vr && vr->IsHeadMountedActive())) {
        Log("Test Mode. No Ads possible.");
        return;
    }
    Log("Show Interstitial");
    // With a cap of 180 and a count of 170 the request is refused with 10 seconds to wait; at 180
    // it passes.
    if (secondsCounter < AdCapSeconds && !firstAd) {
        Log("Ad Cap Limit. Please wait " + std::to_string(AdCapSeconds - secondsCounter) + " seconds.");
        return;
    }
    // Spent before the platform is asked, so an attempt that finds no advert still starts a new
    // cap period.
    firstAd = false;
    secondsCounter = 0;
    // Replaces a routine still polling from an earlier request, so two never wait at once.
    if (IsRunning(showIntRoutine)) StopRoutine(showIntRoutine);
    showIntRoutine = StartRoutine(ShowInterstitialRoutine());
}

void AdService::CountSecond() { ++secondsCounter; }

Routine AdService::ShowInterstitialRoutine() {
    int polls = 0;
    while (!AdMediation::IsInterstitialAvailable() && polls < kReadyPolls) {
        ++polls;
        co_await Wait(kReadyPollSeconds);
    }
    // Asked again because the loop also ends on the poll limit; an advert that became ready during
    // the last wait is still shown.
    if (AdMediation::IsInterstitialAvailable()) {
        adIsActive = true;
        Log("Interstitial Available");
        // The service lives on the persistent object; the callback checks it is still there.
        AdMediation::ShowInterstitial([self = Ref<AdService>(this)](const std::string& advertiser) {
            if (AdService* service = self.Get()) service->InterstitialClosed(advertiser);
        });
    } else {
        adIsActive = false;
        Log("Cant reach ad server in desired time.");
    }
    co_await NextFrame();
}

void AdService::InterstitialClosed(const std::string& advertiser) {
    // Cleared outside the debug check, as only the report below depends on debug mode.
    adIsActive = false;
    if (AdMediation::IsDebug()) {
        const std::string line = "Interstitial closed from: " + advertiser + " -> Resume Game ";
        Log(line);
        AdMediation::DebugText(line);
    }
}

void AdService::CompleteMethod(bool completed, const std::string& advertiser) {
    if (AdMediation::IsDebug()) {
        const std::string line =
            "Closed rewarded from: " + advertiser + " -> Completed " + (completed ? "True" : "False");
        Log(line);
        AdMediation::DebugText(line);
    }
}

NW_COMPONENT(AdService) {
    NW_FIELDS(type, adIsActive, testMode, secondsCounter, AdCapSeconds, firstAd, AllowAds);
    NW_OPS(type, showInterstitial, CountSecond);
}

}  // namespace nw
