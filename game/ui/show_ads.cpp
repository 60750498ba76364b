// The interstitial on showing.
#include "game/ui/show_ads.h"

#include "monetization/hub/ads_manager.h"

namespace game {

void ShowAds::OnEnable() {
  if (monetization::AdsManager* hub = monetization::AdsManager::Instance()) hub->ShowInterstitial(Placement, false);
}

}  // namespace game
