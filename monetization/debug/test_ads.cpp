// Straight calls into the hub.
#include "monetization/debug/test_ads.h"

#include <string>

#include "monetization/hub/ads_manager.h"
#include "monetization/splash/privacy_policy_btn.h"
#include "platform/engine/engine.h"
#include "platform/engine/ui_text.h"

namespace monetization {
namespace {

// Runs fn at once, before returning, and skips it when there is no hub.
template <class Fn>
void WithHub(Fn&& fn) {
  if (AdsManager* hub = AdsManager::Instance()) fn(*hub);
}

}  // namespace

// The false argument lets the hub try MAX first and AdMob after it; true would ask AdMob alone.
void TestAds::ShowInterstitial() {
  WithHub([](AdsManager& hub) { hub.ShowInterstitial("test_ads", false); });
}

void TestAds::ShowRewarded() {
  // The reward arrives after this call returns, and the hub outlives scene loads while this
  // component may not. The callback therefore holds a Ref and checks it, where a raw this could
  // dangle.
  engine::Ref<TestAds> self(this);
  WithHub([self](AdsManager& hub) {
    hub.ShowRewarded(
        [self] {
          TestAds* t = self.Get();
          if (!t) return;
          ++t->rewardCount;
          // The count has already gone up, so it stays right even when no label is assigned.
          if (t->RewardCounter) t->RewardCounter->text = "Reward Count : " + std::to_string(t->rewardCount);
        },
        "TestAds_Count");
  });
}

void TestAds::ShowAppOpen() {
  WithHub([](AdsManager& hub) { hub.ShowAppOpen(); });
}
void TestAds::BannerShow() {
  WithHub([](AdsManager& hub) { hub.ShowBanner(); });
}
void TestAds::BannerHide() {
  WithHub([](AdsManager& hub) { hub.HideBanner(); });
}
void TestAds::BannerDestroy() {
  WithHub([](AdsManager& hub) { hub.DestroyBanner(); });
}
// An MREC that is not loaded yet is not lost: the hub's request leaves the wish recorded for when
// it loads.
void TestAds::MrecShow() {
  WithHub([](AdsManager& hub) { hub.ShowMREC(); });
}
void TestAds::MrecHide() {
  WithHub([](AdsManager& hub) { hub.HideMREC(); });
}
void TestAds::MrecDestroy() {
  WithHub([](AdsManager& hub) { hub.DestroyMREC(); });
}
void TestAds::ShowPrivacyPolicy() { VisitPrivacyPolicyChecked(); }

void TestAds::ReloadScene() { GetEngine().LoadScene(GetEngine().ActiveScene()); }

}  // namespace monetization
