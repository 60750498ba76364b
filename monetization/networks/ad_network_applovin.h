// AdNetworkAppLovin: the package's first-choice ad network. Starts the MAX SDK (platform/applovin.h)
// with the consent flags, creates the self-refreshing banner and MREC, keeps one interstitial, one
// rewarded and one app-open ad loaded (a failed interstitial or rewarded load is retried once, 2 s
// later), reports paid impressions, feeds the hub's banner arbitration and starts AdMob 0.5 s after
// itself. Paid and click events are handled on SDK threads; the rest is queued to the main thread.
#pragma once
#include <string>

#include "monetization/hub/ad_network_base.h"
#include "monetization/networks/adapter_support.h"
#include "platform/applovin.h"

namespace monetization {

class AdNetworkAppLovin final : public AdNetworkBase {
 public:
  // MAX unit ids, copied from the hub when the network starts.
  std::string BannerID, MrecID, InterstitialID, RewardedID, AppopenID;
  bool reqInterstitialOnFail = true;  // a failed interstitial load may be retried
  bool reqRewardedOnFail = true;      // a failed rewarded load may be retried
  bool bannerCreated = false, bannerLoaded = false;
  bool mrecCreated = false, mrecLoaded = false;
  // MrecStatus and ShowAppOpenOnLoad are the base's.
  bool m_IsShowingAppOpenAd = false;
  int isTablet = -1;  // -1 not asked yet, 1 tablet, 0 not

  void Initialize() override;

  void InitializeBannerAds();
  bool HasBanner() override;
  void ShowBanner() override;
  void HideBanner() override;
  void DestroyBanner() override;
  void UpdateBannerPosition(AdAnchor pos) override;

  void InitializeMrecAds();
  bool HasMrec() override;
  void ShowMrec() override;
  void HideMrec() override;
  void DestroyMrec() override;
  void UpdateMrecPosition(AdAnchor pos) override;

  bool HasInterstitial(bool doRequest) override;
  void ShowInterstitial() override;
  bool HasRewarded(bool doRequest) override;
  void ShowRewardedAd() override;
  void ShowAppOpen() override;
  bool IsTablet() override;

  // A load of the format is in flight.
  bool InterstitialLoading() const;
  bool RewardedLoading() const;

  void OnDestroy() override;

 private:
  void AssignAdUnits();
  void OnSdkInitialized();
  void InitializeInterstitialAds();
  void InitializeRewardedAds();
  void InitializeAppOpenAd();
  // Loads unless the format's ad is ready or a load is in flight (one per unit at a time).
  void LoadInterstitial();
  void LoadRewarded();
  void LoadAppOpen();
  void OnAppOpenLoadedForAutoShow();
  double Now() const;
  engine::Ref<AdNetworkAppLovin> Self() { return engine::Ref<AdNetworkAppLovin>(this); }
  void Unsubscribe(applovin::SubscriptionId& id);

  applovin::SubscriptionId init_sub_ = 0, banner_sub_ = 0, mrec_sub_ = 0, interstitial_sub_ = 0, rewarded_sub_ = 0,
                           app_open_sub_ = 0, app_open_loaded_sub_ = 0;
  LoadInFlight interstitial_load_, rewarded_load_, app_open_load_;
};

}  // namespace monetization
