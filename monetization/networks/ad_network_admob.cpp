// The AdMob adapter's requests, shows and SDK callbacks.
#include "monetization/networks/ad_network_admob.h"

#include "monetization/analytics/firebase_analytics_x.h"
#include "monetization/consent/admob_consent_controller.h"
#include "monetization/core/ad_constants.h"
#include "monetization/core/debug_ads.h"
#include "monetization/core/method_invoker.h"
#include "monetization/hub/ads_manager.h"
#include "monetization/networks/full_screen_ads.h"
#include "platform/engine/engine.h"

namespace monetization {
namespace {

using Format = AnalyticsManager::AdFormat;

// Wait between the end of the collapsible phase and HideBannerWithDelay.
constexpr float kCollapsibleEndSeconds = 3;
// Each key names one format in FullScreenAds; its Showing, Closed and ShowFailed calls must all
// use the same one.
constexpr const char* kInterstitialKey = "AdMob Interstitial";
constexpr const char* kRewardedKey = "AdMob Rewarded";
constexpr const char* kAppOpenKey = "AdMob AppOpen";

// Any thread: both reports of one paid impression.
void ReportPaid(const admob::AdValue& sdk_value, const AdImpressionData& imp) {
  // The amount is passed on in micros: 2500 stands for 0.0025 of the currency. The second report
  // gets a pointer to this local, which is gone once the function returns, so it must not be kept.
  const AdValue value{sdk_value.value_micros, sdk_value.currency_code};
  FirebaseAnalyticsX::SendRevenueAdmob(value, imp);
  AnalyticsManager::ReportRevenue_Admob(&value, imp);
}

// Every load asks for non-personalised ads unless the user allowed personalisation.
admob::AdRequest NewRequest() {
  admob::AdRequest request;
  // The choice is read anew for each request, so a change of consent affects the next load and not
  // an ad already fetched.
  request.AddExtra("npa", AdmobConsentController::isPersonalized.load() ? "0" : "1");
  return request;
}

// The cast goes through the number, so both enums must give the same position the same value.
admob::AdPosition ToSdk(AdmobAdPosition p) { return static_cast<admob::AdPosition>(static_cast<int>(p)); }

// RequestBanner treats every position outside these three as a bottom one.
bool IsTop(AdmobAdPosition p) {
  return p == AdmobAdPosition::Top || p == AdmobAdPosition::TopLeft || p == AdmobAdPosition::TopRight;
}

// The unit id of a request: the network's test unit in test mode, else the hub's id.
std::string UnitId(const AdsManager& hub, Format test_format, const std::string& live_id) {
  // A format without a test unit gives "", which the request methods take as a reason not to load.
  if (hub.TestAds) return AdConstants::GetAdmobTestID(test_format).value_or("");
  return live_id;
}

}  // namespace

// The formats are set up front, so each record names its format even before a first request fills
// in the unit.
AdNetworkAdmob::AdNetworkAdmob() {
  bannerImp.format = Format::Banner;
  mrecImp.format = Format::MRec;
  interImp.format = Format::Interstitial;
  rewardedImp.format = Format::Rewarded;
  appOpenImp.format = Format::AppOpen;
}

// The clock behind the interstitial and rewarded load guards. It is unscaled, so changes to the
// game's time scale do not stretch or shorten them.
double AdNetworkAdmob::Now() const { return GetEngine().GetTime().unscaled_time; }

// ---- Start-up ----

void AdNetworkAdmob::Initialize() {
  DebugAds::Log(DebugTag::Admob, "Initializing...");
  admob::SetRequestConfiguration({/*tag_for_under_age_of_consent=*/false, /*tag_for_child_directed_treatment=*/false});
  // With this off, SDK events may arrive on other threads. That is why the callbacks below either
  // use QueueFor to reach the main thread or touch only data they captured or locked.
  admob::SetRaiseAdEventsOnMainThread(false);
  const engine::Ref<AdNetworkAdmob> self = Self();
  admob::Initialize([self] { QueueFor(self, [](AdNetworkAdmob& a) { a.OnSdkInitialized(); }); });
}

// A rewarded video is loaded even when ads are removed; the interstitial and the app-open ad are
// not. The request methods do not test isInitialized, so they can run before it is set.
void AdNetworkAdmob::OnSdkInitialized() {
  RequestRewardedAd();
  if (!AdConstants::AdsRemoved()) {
    RequestInterstitial();
    RequestAppOpenAd();
  }
  DebugAds::Log(DebugTag::Admob, "Successfully initialized");
  isInitialized = true;
}

// ---- Banner ----

void AdNetworkAdmob::ShowBanner() {
  // BannerStatus records what the caller wants, not what is on screen. It is set even before
  // start-up has finished, and OnBannerLoaded reads it to decide whether a loaded banner may stay
  // visible.
  BannerStatus = true;
  if (!isInitialized) return;
  if (bannerView)
    bannerView->Show();
  else
    RequestBanner();
}

// The view is kept, so the next ShowBanner shows it without a new request. A load in flight
// carries on, and OnBannerLoaded hides its result.
void AdNetworkAdmob::HideBanner() {
  BannerStatus = false;
  if (bannerView) bannerView->Hide();
}

// Unlike HideBanner this gives up the view, so the next ShowBanner has to request a new one.
void AdNetworkAdmob::DestroyBanner() {
  BannerStatus = false;
  bannerView.reset();
}

// Without a view nothing is stored; RequestBanner asks the hub for the position when it creates
// one.
void AdNetworkAdmob::SetPosition(AdmobAdPosition position) {
  if (bannerView) bannerView->SetPosition(ToSdk(position));
}

// Keeps two copies in step: bannerImp for the main thread, and the locked record that on_paid
// reads on the SDK's thread. Writing bannerImp alone would leave revenue reported under the old
// format.
void AdNetworkAdmob::SetBannerImp(const AdImpressionData& data, bool collapsible_unconfirmed) {
  bannerImp = data;
  std::lock_guard lock(banner_imp_->mutex);
  banner_imp_->data = data;
  banner_imp_->collapsible_unconfirmed = collapsible_unconfirmed;
}

void AdNetworkAdmob::RequestBanner() {
  AdsManager* hub = AdsManager::Instance();
  if (!hub) return;
  IsLoadingCollapsible = hub->UseAdmobCollapsible;
  // In test mode the collapsible banner has a test unit of its own; live, both kinds use BannerID.
  const std::string unit = UnitId(*hub, IsLoadingCollapsible ? Format::CollapsibleBanner : Format::Banner, hub->BannerID);
  if (unit.empty()) return;

  const int width = hub->BannerSize == BannerWidth::Half ? 320 : admob::kFullWidth;
  const admob::AdSize size = admob::CurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(width);
  // The old view goes before the record changes, because its on_paid reads the same shared record
  // and would report under the new request's data.
  bannerView.reset();
  SetBannerImp({unit, Format::Banner}, IsLoadingCollapsible);

  const AdmobAdPosition position = hub->AdmobBannerPos();
  bannerView = std::make_shared<admob::BannerView>(unit, size, ToSdk(position));
  const engine::Ref<AdNetworkAdmob> self = Self();
  admob::BannerEvents events;
  events.on_full_screen_closed = [self] { QueueFor(self, [](AdNetworkAdmob& a) { a.OnBannerContentClosed(); }); };
  events.on_load_failed = [self](const admob::AdError&) {
    QueueFor(self, [](AdNetworkAdmob& a) { a.OnBannerLoadFailed(); });
  };
  events.on_loaded = [self] { QueueFor(self, [](AdNetworkAdmob& a) { a.OnBannerLoaded(); }); };
  events.on_clicked = [] { OnAdClicked(); };
  // The view is captured weakly because it holds these events itself; a shared pointer would make
  // a cycle that keeps it alive after bannerView.reset().
  events.on_paid = [imp = banner_imp_, view = std::weak_ptr<admob::BannerView>(bannerView)](const admob::AdValue& value) {
    AdImpressionData data;
    bool unconfirmed;
    {
      // Copied under the lock and reported after it is released, so the main thread does not wait
      // on the analytics calls.
      std::lock_guard lock(imp->mutex);
      data = imp->data;
      unconfirmed = imp->collapsible_unconfirmed;
    }
    // An impression can be paid before OnBannerLoaded has run on the main thread. Until then the
    // view itself is asked which kind of banner was served.
    if (unconfirmed)
      if (std::shared_ptr<admob::BannerView> v = view.lock(); v && v->IsCollapsible())
        data.format = Format::CollapsibleBanner;
    ReportPaid(value, data);
  };
  // The events are attached before LoadAd, so that a quick answer finds its handlers.
  bannerView->SetEvents(std::move(events));

  admob::AdRequest request = NewRequest();
  if (IsLoadingCollapsible) {
    // A collapsible banner is asked for once per process.
    hub->UseAdmobCollapsible = false;
    // The extra names the edge the banner belongs to: TopLeft gives "top".
    request.AddExtra("collapsible", IsTop(position) ? "top" : "bottom");
  }
  bannerView->LoadAd(request);
}

// Runs for the first load and for each refresh. When a collapsible banner is served, the first
// load finds the format still Banner, switches it to CollapsibleBanner and leaves the phase open;
// the refresh then finds CollapsibleBanner and ends the phase. A regular banner served instead
// ends it on the first load.
void AdNetworkAdmob::OnBannerLoaded() {
  // From here the main thread's record decides the format of the banner's revenue.
  SetBannerImp(bannerImp);
  // A banner hidden while it was loading stays hidden, and this load does not move the collapsible
  // phase on.
  if (!BannerStatus) {
    if (bannerView) bannerView->Hide();
    return;
  }
  if (!IsLoadingCollapsible) return;
  // A second load of the collapsible request (its refresh), or a regular banner served for it,
  // ends the collapsible phase.
  if (!bannerView || !bannerView->IsCollapsible() || bannerImp.format == Format::CollapsibleBanner) {
    // Cleared at once rather than after the delay, so another refresh in those seconds does not
    // schedule a second hide.
    IsLoadingCollapsible = false;
    const engine::Ref<AdNetworkAdmob> self = Self();
    MethodInvoker::InvokeDelayed(
        [self] {
          if (AdNetworkAdmob* a = self.Get()) a->HideBannerWithDelay();
        },
        kCollapsibleEndSeconds, false);
  } else {
    SetBannerImp({bannerImp.ad_unit_id, Format::CollapsibleBanner});
  }
}

void AdNetworkAdmob::OnBannerLoadFailed() {
  // A failed regular banner changes nothing.
  if (!IsLoadingCollapsible) return;
  IsLoadingCollapsible = false;
  SetBannerImp(bannerImp);
  // The failed collapsible view would otherwise be shown again as it is; without it the hub's
  // banner call serves MAX or requests a regular AdMob banner.
  bannerView.reset();
  // RequestBanner cleared the hub's UseAdmobCollapsible when it sent the failed request, which
  // keeps this call from asking for a collapsible banner again.
  if (AdsManager* hub = AdsManager::Instance()) hub->ShowBanner();
}

// Closing the expanded content ends the collapsible phase early: later revenue counts as a regular
// banner's, and the view is hidden after the same delay as in OnBannerLoaded.
void AdNetworkAdmob::OnBannerContentClosed() {
  if (IsLoadingCollapsible) {
    SetBannerImp({bannerImp.ad_unit_id, Format::Banner});
    const engine::Ref<AdNetworkAdmob> self = Self();
    MethodInvoker::InvokeDelayed(
        [self] {
          if (AdNetworkAdmob* a = self.Get()) a->HideBannerWithDelay();
        },
        kCollapsibleEndSeconds, false);
  }
  IsLoadingCollapsible = false;
}

// The hub's status is checked first, since the banner may have been hidden during the delay. The
// view is only hidden, not released, so if the hub's ShowBanner comes back to this network the
// same view appears again.
void AdNetworkAdmob::HideBannerWithDelay() {
  AdsManager* hub = AdsManager::Instance();
  if (!hub || !hub->BannerStatus()) return;
  BannerStatus = false;
  if (bannerView) bannerView->Hide();
  hub->ShowBanner();
}

// ---- Interstitial and rewarded video ----

bool AdNetworkAdmob::InterstitialLoading() const { return interstitial_load_.Busy(Now()); }
bool AdNetworkAdmob::RewardedLoading() const { return rewarded_load_.Busy(Now()); }

// The guard is tested before the old ad is dropped, so a repeated call during a load changes
// nothing but interAdUnitId. The callback carries its own copy of interImp, which ties the answer
// to the unit it was requested for.
void AdNetworkAdmob::RequestInterstitial() {
  AdsManager* hub = AdsManager::Instance();
  if (!hub) return;
  interAdUnitId = UnitId(*hub, Format::Interstitial, hub->InterstitialID);
  if (interAdUnitId.empty()) return;
  // One load per unit at a time: the answer of the one in flight serves this request too.
  if (InterstitialLoading()) return;
  if (interstitialAd) {
    interstitialAd->Destroy();
    interstitialAd.reset();
  }
  interImp = {interAdUnitId, Format::Interstitial};
  interstitial_load_.Start(Now());
  const engine::Ref<AdNetworkAdmob> self = Self();
  admob::InterstitialAd::Load(interAdUnitId, NewRequest(),
                              [self, imp = interImp](std::shared_ptr<admob::InterstitialAd> ad,
                                                     std::optional<admob::AdError> error) {
                                // An error drops the ad, so the main thread has only a null
                                // pointer to test.
                                if (error) ad.reset();
                                QueueFor(self, [ad = std::move(ad), imp](AdNetworkAdmob& a) mutable {
                                  a.OnInterstitialLoaded(std::move(ad), imp);
                                });
                              });
}

void AdNetworkAdmob::OnInterstitialLoaded(std::shared_ptr<admob::InterstitialAd> ad, const AdImpressionData& imp) {
  // Done comes before the null check; otherwise a failed load would leave the guard set and hold
  // back the next request.
  interstitial_load_.Done();
  if (!ad) return;  // no fill or an error: nothing until the next request
  interstitialAd = std::move(ad);
  interstitialAd->SetEvents(ReloadingEvents(kInterstitialKey, imp, &AdNetworkAdmob::RequestInterstitial));
}

// Shared by interstitial and rewarded ads, which differ only in key and request_next. The key is
// stored as a bare pointer, so it must outlive the events, as the constants above do.
admob::FullScreenEvents AdNetworkAdmob::ReloadingEvents(const char* key, const AdImpressionData& imp,
                                                        void (AdNetworkAdmob::*request_next)()) {
  // Revenue and clicks are reported in place on the SDK thread; a close or a failed show is handled
  // on the main thread, and a close asks for the next ad of the format.
  const engine::Ref<AdNetworkAdmob> self = Self();
  admob::FullScreenEvents events;
  events.on_paid = [imp](const admob::AdValue& value) { ReportPaid(value, imp); };
  events.on_clicked = [] { OnAdClicked(); };
  events.on_closed = [self, key, request_next] {
    QueueFor(self, [key, request_next](AdNetworkAdmob& a) {
      FullScreenAds::Closed(key);
      (a.*request_next)();
    });
  };
  // A failed show asks for no new ad; the next HasInterstitial or HasRewarded with doRequest does
  // so if the ad can no longer be shown.
  events.on_failed_to_show = [self, key](const admob::AdError&) {
    QueueFor(self, [key](AdNetworkAdmob&) { FullScreenAds::ShowFailed(key); });
  };
  return events;
}

// A request started here does not change this answer: the call still returns false, and the new ad
// counts from a later call.
bool AdNetworkAdmob::HasInterstitial(bool doRequest) {
  if (!isInitialized) return false;
  if (interstitialAd && interstitialAd->CanShowAd()) return true;
  if (doRequest) RequestInterstitial();
  return false;
}

void AdNetworkAdmob::ShowInterstitial() {
  if (!interstitialAd) return;
  // Marked before Show, so that ShowAppOpen already sees a full-screen ad while the SDK is opening
  // this one.
  FullScreenAds::Showing(kInterstitialKey);
  interstitialAd->Show();
}

// Follows the same steps as RequestInterstitial, with a guard of its own, so the two formats can
// load side by side.
void AdNetworkAdmob::RequestRewardedAd() {
  AdsManager* hub = AdsManager::Instance();
  if (!hub) return;
  rewardAdUnitId = UnitId(*hub, Format::Rewarded, hub->RewardedID);
  if (rewardAdUnitId.empty()) return;
  if (RewardedLoading()) return;
  if (rewardedAd) {
    rewardedAd->Destroy();
    rewardedAd.reset();
  }
  rewardedImp = {rewardAdUnitId, Format::Rewarded};
  rewarded_load_.Start(Now());
  const engine::Ref<AdNetworkAdmob> self = Self();
  admob::RewardedAd::Load(rewardAdUnitId, NewRequest(),
                          [self, imp = rewardedImp](std::shared_ptr<admob::RewardedAd> ad,
                                                    std::optional<admob::AdError> error) {
                            if (error) ad.reset();
                            QueueFor(self, [ad = std::move(ad), imp](AdNetworkAdmob& a) mutable {
                              a.OnRewardedLoaded(std::move(ad), imp);
                            });
                          });
}

void AdNetworkAdmob::OnRewardedLoaded(std::shared_ptr<admob::RewardedAd> ad, const AdImpressionData& imp) {
  // As with the interstitial, the guard is released for a failed load too.
  rewarded_load_.Done();
  if (!ad) return;
  rewardedAd = std::move(ad);
  rewardedAd->SetEvents(ReloadingEvents(kRewardedKey, imp, &AdNetworkAdmob::RequestRewardedAd));
}

bool AdNetworkAdmob::HasRewarded(bool doRequest) {
  if (!isInitialized) return false;
  if (rewardedAd && rewardedAd->CanShowAd()) return true;
  if (doRequest) RequestRewardedAd();
  return false;
}

void AdNetworkAdmob::ShowRewardedAd() {
  if (!rewardedAd) return;
  FullScreenAds::Showing(kRewardedKey);
  // The reward comes through this callback, apart from on_closed. It needs the hub rather than
  // this adapter, so it goes through ThreadDispatcher and looks the hub up when it runs.
  rewardedAd->Show([](const admob::Reward&) {
    // The hub hands the reward to the caller's action once, on the main thread.
    ThreadDispatcher::Enqueue([] {
      if (AdsManager* hub = AdsManager::Instance()) hub->InvokeReward();
    });
  });
}

// ---- App-open ad ----

void AdNetworkAdmob::RequestAppOpenAd() {
  AdsManager* hub = AdsManager::Instance();
  if (!hub) return;
  const std::string unit = UnitId(*hub, Format::AppOpen, hub->AppOpenID);
  // This format is guarded by a plain flag instead of a timed guard: set before the load, cleared
  // first thing in AppOpenResponse.
  if (unit.empty() || LoadingAppOpen) return;
  LoadingAppOpen = true;
  appOpenImp = {unit, Format::AppOpen};
  DestroyAppOpen();
  const engine::Ref<AdNetworkAdmob> self = Self();
  admob::AppOpenAd::Load(unit, NewRequest(),
                         [self](std::shared_ptr<admob::AppOpenAd> ad, std::optional<admob::AdError> error) {
                           QueueFor(self, [ad = std::move(ad), error](AdNetworkAdmob& a) mutable {
                             a.AppOpenResponse(std::move(ad), error);
                           });
                         });
}

// On failure ShowAppOpenOnLoad is left as it was, so a wish to show on load carries over to the
// next load that succeeds.
void AdNetworkAdmob::AppOpenResponse(std::shared_ptr<admob::AppOpenAd> ad, std::optional<admob::AdError> error) {
  LoadingAppOpen = false;
  if (error || !ad) {
    DestroyAppOpen();
    return;
  }
  appOpenAd = std::move(ad);
  const engine::Ref<AdNetworkAdmob> self = Self();
  admob::FullScreenEvents events;
  // Set only when the SDK reports the ad open. Between Show and this event,
  // FullScreenAds::AnyShowing is what stops a second show.
  events.on_opened = [self] { QueueFor(self, [](AdNetworkAdmob& a) { a.m_IsShowingAppOpenAd = true; }); };
  events.on_closed = [self] {
    QueueFor(self, [](AdNetworkAdmob& a) {
      FullScreenAds::Closed(kAppOpenKey);
      // The closed ad is destroyed before the next request, which also clears the showing flag
      // that would block ShowAppOpen.
      a.DestroyAppOpen();
      a.RequestAppOpenAd();
      if (AdsManager* hub = AdsManager::Instance()) hub->ResumeAllBanners();
    });
  };
  events.on_failed_to_show = [self](const admob::AdError&) {
    QueueFor(self, [](AdNetworkAdmob& a) {
      FullScreenAds::ShowFailed(kAppOpenKey);
      a.DestroyAppOpen();
    });
  };
  events.on_paid = [imp = appOpenImp](const admob::AdValue& value) { ReportPaid(value, imp); };
  events.on_clicked = [] { OnAdClicked(); };
  appOpenAd->SetEvents(std::move(events));

  if (ShowAppOpenOnLoad) {
    // Used up by this load even if a collapsible banner phase then keeps the ad from showing.
    ShowAppOpenOnLoad = false;
    if (!IsLoadingCollapsible) ShowAppOpen();
  }
}

void AdNetworkAdmob::ShowAppOpen() {
  // Never over another full-screen ad, nor over one that has just closed (the close restarted the
  // hub's wait, which the hub checks before calling here).
  if (!isInitialized || m_IsShowingAppOpenAd || FullScreenAds::AnyShowing()) return;
  if (appOpenAd) {
    // The banners hidden here come back in on_closed through ResumeAllBanners.
    if (AdsManager* hub = AdsManager::Instance()) hub->HideAllBanners();
    FullScreenAds::Showing(kAppOpenKey);
    appOpenAd->Show();
  } else if (!LoadingAppOpen) {
    // Only starts a load. The ad that arrives waits for another ShowAppOpen call unless
    // ShowAppOpenOnLoad is set.
    RequestAppOpenAd();
  }
}

// The flag is cleared even when there is no ad, so callers can use this as a plain reset.
void AdNetworkAdmob::DestroyAppOpen() {
  m_IsShowingAppOpenAd = false;
  if (appOpenAd) {
    appOpenAd->Destroy();
    appOpenAd.reset();
  }
}

void AdNetworkAdmob::OnDestroy() {
  bannerView.reset();
  interstitialAd.reset();
  rewardedAd.reset();
  appOpenAd.reset();
  // An ad still on screen may never reach its Closed call once this object goes, so FullScreenAds
  // is told by network name; all three keys start with that word.
  FullScreenAds::ForgetNetwork("AdMob");
}

}  // namespace monetization
