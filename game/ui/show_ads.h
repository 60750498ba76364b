// ShowAds: asks the hub for an interstitial under Placement each time its object is enabled (the
// hub's pacing decides whether one shows). Relies on monetization/hub/ads_manager.h.
#pragma once
#include <string>

#include "platform/engine/component.h"

namespace game {

class ShowAds final : public engine::Component {
 public:
  std::string Placement;

  void OnEnable() override;
};

}  // namespace game
