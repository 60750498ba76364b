// The reward action holds a checked reference, as the video may end after a scene change.
#include "monetization/pacing/rewarded_ad_adapter.h"

#include "monetization/hub/ads_manager.h"

namespace monetization {

void RewardedAdAdapter::CallRewardedAd() {
  AdsManager* hub = AdsManager::Instance();
  if (!hub) return;
  engine::Ref<RewardedAdAdapter> self(this);
  hub->ShowRewarded(
      [self] {
        if (RewardedAdAdapter* adapter = self.Get(); adapter && !adapter->OnRewardComplete.empty())
          engine::InvokeAll(adapter->OnRewardComplete);
      },
      PlacementName);
}

}  // namespace monetization
