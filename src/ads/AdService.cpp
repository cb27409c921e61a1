#include "ads/AdService.h"

#include "platform/core/Log.h"

namespace nw {

void AdService::showInterstitial() { Log("AdService.showInterstitial: interstitials not built yet"); }

NW_COMPONENT(AdService) { type.Op("showInterstitial", &AdService::showInterstitial); }

}  // namespace nw
