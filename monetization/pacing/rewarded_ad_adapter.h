// RewardedAdAdapter: lets a button start a rewarded video (CallRewardedAd) and raises the
// editor-bound OnRewardComplete calls when the reward is granted. The hub's toasts tell the user
// when no video starts. A reward granted after this component is gone raises nothing.
#pragma once
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/persistent_call.h"

namespace monetization {

class RewardedAdAdapter final : public engine::Component {
 public:
  std::string PlacementName;
  engine::PersistentCalls OnRewardComplete;

  void CallRewardedAd();
};

}  // namespace monetization
