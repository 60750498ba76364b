// TestAds: the button handlers of the ad test scene; each calls one hub operation, and rewarded
// videos count their rewards on a label. Nothing without a hub. Main thread.
#pragma once
#include "platform/engine/component.h"
#include "platform/engine/object.h"

namespace engine {
class Text;
}

namespace monetization {

class TestAds final : public engine::Component {
 public:
  engine::Ref<engine::Text> RewardCounter;
  int rewardCount = 0;

  void ShowInterstitial();
  void ShowRewarded();
  void ShowAppOpen();
  void BannerShow();
  void BannerHide();
  void BannerDestroy();
  void MrecShow();
  void MrecHide();
  void MrecDestroy();
  void ShowPrivacyPolicy();
  void ReloadScene();
};

}  // namespace monetization
