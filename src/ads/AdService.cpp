#include "ads/AdService.h"

#include "platform/core/Log.h"

namespace nw {

void AdService::showInterstitial() { Log("AdService.showInterstitial: interstitials not built yet"); }

NW_COMPONENT(AdService) { NW_OPS(type, showInterstitial); }

}  // namespace nw
