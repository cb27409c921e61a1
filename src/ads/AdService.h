#pragma once
// The interstitial ad service on the settings object. This first version only
// reports requests; the time cap, consent and the advert itself come later.
#include "platform/core/Component.h"

namespace nw {

class AdService : public Component {
public:
    void showInterstitial();
};

}  // namespace nw
