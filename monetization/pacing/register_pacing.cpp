// Editor fields under the C++ member names; CallRewardedAd is callable from a button.
#include "monetization/pacing/register_pacing.h"

#include "monetization/pacing/ad_timer.h"
#include "monetization/pacing/avoid_app_open.h"
#include "monetization/pacing/rewarded_ad_adapter.h"
#include "platform/engine/registry.h"
#include "platform/engine/ui_graphic.h"

namespace monetization {

// Maps each pacing component type to the name content uses for it and lists the members content
// may set or bind; AvoidAppOpen exposes none, so its flag and timer can only be changed from code.
void RegisterPacingComponents(engine::ComponentRegistry& r) {
  r.Component<AdTimer>("AdTimer").Field("Panel", &AdTimer::Panel).Field("FillImg", &AdTimer::FillImg);
  r.Component<AvoidAppOpen>("AvoidAppOpen");
  r.Component<RewardedAdAdapter>("RewardedAdAdapter")
      .Field("PlacementName", &RewardedAdAdapter::PlacementName)
      .Field("OnRewardComplete", &RewardedAdAdapter::OnRewardComplete)
      .Method("CallRewardedAd", &RewardedAdAdapter::CallRewardedAd);
}

}  // namespace monetization
