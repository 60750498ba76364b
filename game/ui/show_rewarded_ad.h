// ShowRewardedAd: turns a button into a rewarded-video button. A click asks the hub for a video
// under the placement PanelName + "_" + Location; only when the network grants the reward are the
// scene's OnRewarded calls (and code listeners) run, once per grant, and not at all if this button
// is gone by then. No video: the hub's toast is all that happens. OnFail is never raised.
// Relies on the hub (monetization/hub/ads_manager.h) and the engine's Button.
#pragma once
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/persistent_call.h"

namespace game {

class ShowRewardedAd final : public engine::Component {
 public:
  bool customPanel = false;
  std::string PanelName;
  std::string Location;
  engine::PersistentCalls OnRewarded;
  engine::PersistentCalls OnFail;

  // Code listeners of the reward, run after the scene's calls.
  engine::Event<>& Rewarded() { return rewarded_; }
  std::string Placement() const { return PanelName + "_" + Location; }

  void ShowRewarded();

  void Start() override;

 private:
  void RaiseRewarded();

  engine::Event<> rewarded_;
};

}  // namespace game
