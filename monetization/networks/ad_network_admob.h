// AdNetworkAdmob: the package's second ad network. Starts the AdMob SDK (platform/admob.h), holds one
// banner view (requested as a collapsible banner once when the hub asks for it), one interstitial,
// one rewarded video and one app-open ad, and reports paid impressions. Paid and click events are
// handled on the SDK threads (they only report); the rest is queued to the hub's main-thread drain.
// Unit ids come from the hub at each request. Limits: no MREC; failed loads wait for the next one.
#pragma once
#include <memory>
#include <mutex>  // BannerImpression
#include <optional>
#include <string>

#include "monetization/analytics/analytics_manager.h"
#include "monetization/hub/ad_network_base.h"
#include "monetization/networks/adapter_support.h"
#include "platform/admob.h"

namespace monetization {

class AdNetworkAdmob final : public AdNetworkBase {
 public:
  // State. ShowAppOpenOnLoad and IsLoadingCollapsible are the base's (the hub and MAX read them).
  std::shared_ptr<admob::BannerView> bannerView;
  std::shared_ptr<admob::InterstitialAd> interstitialAd;
  std::shared_ptr<admob::RewardedAd> rewardedAd;
  std::shared_ptr<admob::AppOpenAd> appOpenAd;
  bool m_IsShowingAppOpenAd = false;
  bool BannerStatus = false;   // this adapter's banner is wanted on screen
  bool LoadingAppOpen = false;
  // Unit and format of the ad last requested per format (mrecImp stays empty: no MREC here). The
  // banner's format turns to CollapsibleBanner while its collapsible phase is confirmed; revenue
  // reports read it on SDK threads through a guarded copy.
  AdImpressionData bannerImp, mrecImp, interImp, rewardedImp, appOpenImp;
  std::string interAdUnitId, rewardAdUnitId;

  AdNetworkAdmob();

  void Initialize() override;

  void ShowBanner() override;
  void HideBanner() override;
  void DestroyBanner() override;
  void SetPosition(AdmobAdPosition position) override;
  void RequestBanner();
  // The end of the collapsible phase (3 s after it is confirmed over): the hub chooses again.
  void HideBannerWithDelay();

  bool HasInterstitial(bool doRequest) override;
  bool HasRewarded(bool doRequest) override;
  void ShowInterstitial() override;
  void ShowRewardedAd() override;
  void RequestInterstitial();
  void RequestRewardedAd();

  void RequestAppOpenAd();
  void ShowAppOpen() override;
  // The app-open load result, on the main thread.
  void AppOpenResponse(std::shared_ptr<admob::AppOpenAd> ad, std::optional<admob::AdError> error);

  // A load of the format is in flight (the adapter starts no second one for the same unit).
  bool InterstitialLoading() const;
  bool RewardedLoading() const;

  void OnDestroy() override;

 private:
  // Guarded copy of bannerImp for the banner's paid events. The first impression of a collapsible
  // request is paid before the main thread has seen the load; until then the paid handler asks the
  // view itself whether the fill is collapsible.
  struct BannerImpression {
    std::mutex mutex;
    AdImpressionData data;
    bool collapsible_unconfirmed = false;
  };

  void OnSdkInitialized();
  void OnBannerLoaded();
  void OnBannerLoadFailed();
  void OnBannerContentClosed();
  void SetBannerImp(const AdImpressionData& data, bool collapsible_unconfirmed = false);
  void OnInterstitialLoaded(std::shared_ptr<admob::InterstitialAd> ad, const AdImpressionData& imp);
  void OnRewardedLoaded(std::shared_ptr<admob::RewardedAd> ad, const AdImpressionData& imp);
  admob::FullScreenEvents ReloadingEvents(const char* key, const AdImpressionData& imp,
                                          void (AdNetworkAdmob::*request_next)());
  void DestroyAppOpen();
  double Now() const;

  engine::Ref<AdNetworkAdmob> Self() { return engine::Ref<AdNetworkAdmob>(this); }

  std::shared_ptr<BannerImpression> banner_imp_ = std::make_shared<BannerImpression>();
  LoadInFlight interstitial_load_, rewarded_load_;
};

}  // namespace monetization
