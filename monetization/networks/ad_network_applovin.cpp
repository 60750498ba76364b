// The MAX adapter's start-up, formats and SDK events.
#include "monetization/networks/ad_network_applovin.h"

#include "monetization/analytics/analytics_manager.h"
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
using applovin::AdFormat;

// Wait before the one retry of a failed interstitial or rewarded load.
constexpr float kRetrySeconds = 2;
// Only the first rewarded load is put off like this; the interstitial and app-open loads are asked
// for as soon as their events are subscribed.
constexpr float kFirstRewardedLoadSeconds = 5;
constexpr float kAdmobStartDelaySeconds = 0.5f;
// All three keys must begin with "MAX": OnDestroy clears this network's on-screen counts by that
// prefix.
constexpr const char* kInterstitialKey = "MAX Interstitial";
constexpr const char* kRewardedKey = "MAX Rewarded";
constexpr const char* kAppOpenKey = "MAX AppOpen";

// The cast goes by number alone, so AdAnchor and the SDK's AdViewPosition must keep the same
// values for the same places.
applovin::AdViewPosition ToSdk(AdAnchor a) { return static_cast<applovin::AdViewPosition>(static_cast<int>(a)); }

const char* TrueFalse(bool v) { return v ? "True" : "False"; }

// Any thread: the revenue handler of a format (both reports of one paid impression).
auto RevenueHandler(Format format) {
  // Captures the format and no adapter, so a payment is still reported after the adapter has been
  // destroyed.
  return [format](const std::string&, const applovin::AdInfo& info) {
    const MaxAdInfo ad{info.revenue, info.network_name, info.ad_unit_id};
    FirebaseAnalyticsX::SendRevenueApplovin(ad, format);
    // The report gets a pointer to a local, valid only until this handler returns.
    AnalyticsManager::ReportRevenue_Applovin(&ad, format);
  };
}

auto ClickHandler() {
  return [](const std::string&, const applovin::AdInfo&) { OnAdClicked(); };
}

AdsManager* Hub() { return AdsManager::Instance(); }

}  // namespace

// Clock for the load records. Start and Busy must both be given this time, or the 60 s timeout
// means nothing.
double AdNetworkAppLovin::Now() const { return GetEngine().GetTime().unscaled_time; }

// An id of 0 means "not subscribed". Zeroing it here makes a second call do nothing, which
// OnDestroy needs because the automatic app-open show may already have dropped its own
// subscription.
void AdNetworkAppLovin::Unsubscribe(applovin::SubscriptionId& id) {
  if (id) applovin::Unsubscribe(id);
  id = 0;
}

// ---- Start-up ----

void AdNetworkAppLovin::Initialize() {
  DebugAds::Log(DebugTag::Applovin, "Initializing...");
  if (AdsManager* hub = Hub(); hub && hub->TestAds)
    if (std::optional<std::string> id = AdsManager::GetAdvertisingID()) applovin::SetTestDeviceAdvertisingIds({*id});
  const engine::Ref<AdNetworkAppLovin> self = Self();
  // Dropping any earlier subscription first keeps a repeated Initialize from leaving two start-up
  // handlers.
  Unsubscribe(init_sub_);
  init_sub_ = applovin::SubscribeSdkInitialized(
      [self] { QueueFor(self, [](AdNetworkAppLovin& a) { a.OnSdkInitialized(); }); });
  // The ids must be in place before the SDK starts, because OnSdkInitialized creates the formats
  // from them.
  AssignAdUnits();
  // From here on events come on SDK threads, which is why the handlers below touch the adapter
  // only through QueueFor.
  applovin::SetInvokeEventsOnMainThread(false);
  applovin::SetVerboseLogging(AdConstants::UseLogs());
  applovin::InitializeSdk();
}

// An empty id is what switches a format off: its creation and load methods return on it. With ads
// removed only RewardedID is filled, so rewarded videos keep working; without a hub no id is
// filled.
void AdNetworkAppLovin::AssignAdUnits() {
  AdsManager* hub = Hub();
  if (!hub) return;
  RewardedID = hub->MaxRewarded;
  if (AdConstants::AdsRemoved()) return;  // the other formats are never created
  InterstitialID = hub->MaxInterstitial;
  AppopenID = hub->MaxAppopen;
  BannerID = hub->MaxBanner;
  MrecID = hub->MaxMrec;
}

void AdNetworkAppLovin::OnSdkInitialized() {
  if (isInitialized) return;  // the SDK reports once; a repeat must not subscribe twice
  isInitialized = true;
  // Read once, so that both flags below agree: personalized false gives DoNotSell true and
  // HasUserConsent false. They are set before the first ad is created or loaded.
  const bool personalized = AdmobConsentController::isPersonalized.load();
  applovin::SetDoNotSell(!personalized);
  applovin::SetHasUserConsent(personalized);
  DebugAds::Log(DebugTag::Applovin, std::string("DoNotSell : ") + TrueFalse(!personalized));
  DebugAds::Log(DebugTag::Applovin, std::string("HasUserConsent : ") + TrueFalse(personalized));
  FirebaseAnalyticsX::UpdateConsentStatus();

  InitializeRewardedAds();
  InitializeInterstitialAds();
  if (!AdConstants::AdsRemoved()) {
    InitializeBannerAds();
    InitializeMrecAds();
    InitializeAppOpenAd();
  }
  // Captures no adapter and looks the hub up when the delay ends, so AdMob is started even if this
  // adapter has gone by then.
  MethodInvoker::InvokeDelayed(
      [] {
        if (AdsManager* hub = Hub()) hub->InitializeAdmob();
      },
      kAdmobStartDelaySeconds, true);
  DebugAds::Log(DebugTag::Applovin, "Successfully initialized");
}

// ---- Banner ----

void AdNetworkAppLovin::InitializeBannerAds() {
  // Runs at start-up and again from HasBanner whenever no banner exists, for example after
  // DestroyBanner. The bannerCreated check keeps one view and one subscription at a time.
  AdsManager* hub = Hub();
  if (BannerID.empty() || bannerCreated || !hub) return;
  applovin::CreateAdView(AdFormat::Banner, BannerID, ToSdk(hub->BannerPos));
  if (hub->BannerSize == BannerWidth::Half) applovin::SetAdViewWidth(BannerID, 320);
  applovin::SetAdViewExtraParameter(BannerID, "adaptive_banner", "true");
  applovin::SetAdViewExtraParameter(BannerID, "ad_refresh_seconds",
                                    std::to_string(AdsManager::RemoteSettings().BannerRefreshRate));
  const engine::Ref<AdNetworkAppLovin> self = Self();
  // The handlers compare against this copy, so an SDK thread does not read the adapter's BannerID.
  const std::string unit = BannerID;
  applovin::AdEvents events;
  events.on_loaded = [self, unit](const std::string& u, const applovin::AdInfo&) {
    if (u != unit) return;
    QueueFor(self, [](AdNetworkAppLovin& a) {
      // The flag is set before the hub's handler runs, so a HasBanner call made from that handler
      // already returns true.
      a.bannerLoaded = true;
      if (AdsManager* h = Hub(); h && h->OnMaxBannerLoaded()) h->OnMaxBannerLoaded()();
    });
  };
  events.on_load_failed = [self, unit](const std::string& u, const applovin::ErrorInfo&) {
    if (u != unit) return;
    QueueFor(self, [](AdNetworkAppLovin& a) {
      // A failed refresh clears the flag as well, so HasBanner returns false until a later load
      // succeeds.
      a.bannerLoaded = false;
      if (AdsManager* h = Hub(); h && h->OnMaxBannerFailed()) h->OnMaxBannerFailed()();
    });
  };
  events.on_revenue_paid = RevenueHandler(Format::Banner);
  events.on_clicked = ClickHandler();
  // Subscribed before the refresh starts, so the first answer cannot be missed.
  banner_sub_ = applovin::Subscribe(AdFormat::Banner, std::move(events));
  applovin::StartAdViewAutoRefresh(BannerID);
  bannerCreated = true;
}

// The call that creates the banner still returns false: its load is answered later, through
// on_loaded. Before the SDK has started nothing is created.
bool AdNetworkAppLovin::HasBanner() {
  if (bannerCreated) return bannerLoaded;
  if (isInitialized) InitializeBannerAds();
  return false;
}

// Makes no check of its own; HasBanner tells whether the view exists and has an ad.
void AdNetworkAppLovin::ShowBanner() { applovin::ShowAdView(BannerID); }

// Hiding leaves bannerLoaded and the refresh alone, so HasBanner can still return true for a
// hidden banner.
void AdNetworkAppLovin::HideBanner() {
  if (isInitialized && bannerCreated) applovin::HideAdView(BannerID);
}

void AdNetworkAppLovin::UpdateBannerPosition(AdAnchor pos) {
  if (isInitialized && bannerCreated) applovin::UpdateAdViewPosition(BannerID, ToSdk(pos));
}

// Clearing bannerCreated lets the next HasBanner build a new view. The subscription is dropped
// before the view it reports on is destroyed.
void AdNetworkAppLovin::DestroyBanner() {
  if (!isInitialized) return;
  bannerLoaded = false;
  if (!bannerCreated) return;
  bannerCreated = false;
  Unsubscribe(banner_sub_);
  applovin::DestroyAdView(BannerID);
}

// ---- MREC ----

void AdNetworkAppLovin::InitializeMrecAds() {
  // Same pattern as the banner, but the hub is not told of results: the load handler itself shows
  // or hides the view according to MrecStatus.
  AdsManager* hub = Hub();
  if (MrecID.empty() || mrecCreated || !hub) return;
  applovin::CreateAdView(AdFormat::MRec, MrecID, ToSdk(hub->MrecPos));
  applovin::SetAdViewExtraParameter(MrecID, "ad_refresh_seconds",
                                    std::to_string(AdsManager::RemoteSettings().MRecRefreshRate));
  const engine::Ref<AdNetworkAppLovin> self = Self();
  const std::string unit = MrecID;
  applovin::AdEvents events;
  events.on_loaded = [self, unit](const std::string& u, const applovin::AdInfo&) {
    if (u != unit) return;
    QueueFor(self, [](AdNetworkAppLovin& a) {
      a.mrecLoaded = true;
      // MrecStatus is read when the queued work runs, so the latest wish counts. If HasMrec
      // returned false during the load, the MREC appears here once it arrives; if HideMrec came in
      // between, it stays hidden.
      if (a.MrecStatus)
        applovin::ShowAdView(a.MrecID);
      else
        applovin::HideAdView(a.MrecID);
    });
  };
  events.on_load_failed = [self, unit](const std::string& u, const applovin::ErrorInfo&) {
    if (u != unit) return;
    QueueFor(self, [](AdNetworkAppLovin& a) {
      // Clears the wish too: a later refresh stays hidden until the game asks again.
      a.HideMrec();
      a.mrecLoaded = false;
    });
  };
  events.on_revenue_paid = RevenueHandler(Format::MRec);
  events.on_clicked = ClickHandler();
  mrec_sub_ = applovin::Subscribe(AdFormat::MRec, std::move(events));
  applovin::StartAdViewAutoRefresh(MrecID);
  mrecCreated = true;
}

// Asking counts as wanting: MrecStatus is set even when the answer is false. Do not call this as a
// mere query, since a later load would then put the MREC on screen.
bool AdNetworkAppLovin::HasMrec() {
  MrecStatus = true;
  if (mrecCreated || !isInitialized) return mrecCreated && mrecLoaded;
  InitializeMrecAds();
  return false;
}

void AdNetworkAppLovin::ShowMrec() { applovin::ShowAdView(MrecID); }

void AdNetworkAppLovin::HideMrec() {
  // Cleared before the check, so a hide asked for before the view exists still holds when its
  // first load arrives.
  MrecStatus = false;
  if (isInitialized && mrecCreated) applovin::HideAdView(MrecID);
}

void AdNetworkAppLovin::UpdateMrecPosition(AdAnchor pos) {
  if (isInitialized && mrecCreated) applovin::UpdateAdViewPosition(MrecID, ToSdk(pos));
}

void AdNetworkAppLovin::DestroyMrec() {
  MrecStatus = false;
  if (!isInitialized) return;
  mrecLoaded = false;
  if (!mrecCreated) return;
  mrecCreated = false;
  Unsubscribe(mrec_sub_);
  applovin::DestroyAdView(MrecID);
}

// ---- Interstitial ----

bool AdNetworkAppLovin::InterstitialLoading() const { return interstitial_load_.Busy(Now()); }
// An unanswered load started at 100 s is busy at 159 s and no longer at 160 s, when a new one may
// start.
bool AdNetworkAppLovin::RewardedLoading() const { return rewarded_load_.Busy(Now()); }

// Can be called at any time: with no id, a load in flight or an ad ready it does nothing. The
// close handler, the retry and HasInterstitial all rely on that.
void AdNetworkAppLovin::LoadInterstitial() {
  if (InterstitialID.empty() || InterstitialLoading() || applovin::IsAdReady(AdFormat::Interstitial, InterstitialID))
    return;
  interstitial_load_.Start(Now());
  applovin::LoadAd(AdFormat::Interstitial, InterstitialID);
}

void AdNetworkAppLovin::InitializeInterstitialAds() {
  if (InterstitialID.empty()) return;
  const engine::Ref<AdNetworkAppLovin> self = Self();
  const std::string unit = InterstitialID;
  applovin::AdEvents events;
  events.on_loaded = [self, unit](const std::string& u, const applovin::AdInfo&) {
    if (u == unit) QueueFor(self, [](AdNetworkAppLovin& a) { a.interstitial_load_.Done(); });
  };
  events.on_hidden = [self, unit](const std::string& u, const applovin::AdInfo&) {
    if (u != unit) return;
    QueueFor(self, [](AdNetworkAppLovin& a) {
      // Closed drops the on-screen count and restarts the hub's app-open wait; then the next ad is
      // loaded for the following show.
      FullScreenAds::Closed(kInterstitialKey);
      a.LoadInterstitial();
    });
  };
  events.on_load_failed = [self, unit](const std::string& u, const applovin::ErrorInfo&) {
    if (u != unit) return;
    QueueFor(self, [self](AdNetworkAppLovin& a) {
      // Must come before the retry: a load still marked in flight would make LoadInterstitial turn
      // away the call made 2 s later.
      a.interstitial_load_.Done();
      // One retry, then none until an ad has been found ready again.
      if (!a.reqInterstitialOnFail) return;
      // Spent before the retry, so if that load fails too the check above ends the chain.
      // HasInterstitial sets it again when it finds an ad ready.
      a.reqInterstitialOnFail = false;
      MethodInvoker::InvokeDelayed(
          [self] {
            if (AdNetworkAppLovin* b = self.Get()) b->LoadInterstitial();
          },
          kRetrySeconds, false);
    });
  };
  // Takes back the count added by ShowInterstitial; otherwise AnyShowing would stay true and block
  // app-open ads.
  events.on_display_failed = [self, unit](const std::string& u, const applovin::ErrorInfo&, const applovin::AdInfo&) {
    if (u == unit) QueueFor(self, [](AdNetworkAppLovin&) { FullScreenAds::ShowFailed(kInterstitialKey); });
  };
  events.on_revenue_paid = RevenueHandler(Format::Interstitial);
  events.on_clicked = ClickHandler();
  interstitial_sub_ = applovin::Subscribe(AdFormat::Interstitial, std::move(events));
  LoadInterstitial();
}

// Besides answering, a ready ad renews the right to one retry. A load is started only when
// doRequest is set and no ad is ready.
bool AdNetworkAppLovin::HasInterstitial(bool doRequest) {
  if (!isInitialized || InterstitialID.empty()) return false;
  if (applovin::IsAdReady(AdFormat::Interstitial, InterstitialID)) {
    reqInterstitialOnFail = true;
    return true;
  }
  if (doRequest) LoadInterstitial();
  return false;
}

void AdNetworkAppLovin::ShowInterstitial() {
  // Counted when the show is asked for, not when the ad appears, so no app-open ad can start in
  // between.
  FullScreenAds::Showing(kInterstitialKey);
  applovin::ShowAd(AdFormat::Interstitial, InterstitialID);
}

// ---- Rewarded video ----

void AdNetworkAppLovin::LoadRewarded() {
  if (RewardedID.empty() || RewardedLoading() || applovin::IsAdReady(AdFormat::Rewarded, RewardedID)) return;
  rewarded_load_.Start(Now());
  applovin::LoadAd(AdFormat::Rewarded, RewardedID);
}

void AdNetworkAppLovin::InitializeRewardedAds() {
  if (RewardedID.empty()) return;
  const engine::Ref<AdNetworkAppLovin> self = Self();
  const std::string unit = RewardedID;
  // Shared by the reward and display-failure handlers. The hub is looked up at the time of
  // payment, on the main thread.
  auto invoke_reward = [] {
    if (AdsManager* hub = Hub()) hub->InvokeReward();
  };
  applovin::AdEvents events;
  events.on_loaded = [self, unit](const std::string& u, const applovin::AdInfo&) {
    if (u == unit) QueueFor(self, [](AdNetworkAppLovin& a) { a.rewarded_load_.Done(); });
  };
  events.on_hidden = [self, unit](const std::string& u, const applovin::AdInfo&) {
    if (u != unit) return;
    QueueFor(self, [](AdNetworkAppLovin& a) {
      FullScreenAds::Closed(kRewardedKey);
      a.LoadRewarded();
    });
  };
  events.on_load_failed = [self, unit](const std::string& u, const applovin::ErrorInfo&) {
    if (u != unit) return;
    QueueFor(self, [self](AdNetworkAppLovin& a) {
      a.rewarded_load_.Done();
      if (!a.reqRewardedOnFail) return;
      a.reqRewardedOnFail = false;
      MethodInvoker::InvokeDelayed(
          [self] {
            if (AdNetworkAppLovin* b = self.Get()) b->LoadRewarded();
          },
          kRetrySeconds, false);
    });
  };
  events.on_revenue_paid = RevenueHandler(Format::Rewarded);
  events.on_clicked = ClickHandler();
  // The reward is paid on this event, not on closing: on_hidden alone gives nothing.
  events.on_reward_received = [self, unit, invoke_reward](const std::string& u, const applovin::Reward&,
                                                          const applovin::AdInfo&) {
    if (u == unit) QueueFor(self, [invoke_reward](AdNetworkAppLovin&) { invoke_reward(); });
  };
  // A video that cannot be displayed still pays the player.
  events.on_display_failed = [self, unit, invoke_reward](const std::string& u, const applovin::ErrorInfo&,
                                                         const applovin::AdInfo&) {
    if (u != unit) return;
    QueueFor(self, [invoke_reward](AdNetworkAppLovin&) {
      FullScreenAds::ShowFailed(kRewardedKey);
      invoke_reward();
    });
  };
  rewarded_sub_ = applovin::Subscribe(AdFormat::Rewarded, std::move(events));
  // HasRewarded with doRequest may start the load before this delay ends; LoadRewarded then finds
  // it in flight or ready and returns.
  MethodInvoker::InvokeDelayed(
      [self] {
        if (AdNetworkAppLovin* a = self.Get()) a->LoadRewarded();
      },
      kFirstRewardedLoadSeconds, true);
}

// Works like HasInterstitial, with its own retry flag.
bool AdNetworkAppLovin::HasRewarded(bool doRequest) {
  if (!isInitialized || RewardedID.empty()) return false;
  if (applovin::IsAdReady(AdFormat::Rewarded, RewardedID)) {
    reqRewardedOnFail = true;
    return true;
  }
  if (doRequest) LoadRewarded();
  return false;
}

void AdNetworkAppLovin::ShowRewardedAd() {
  FullScreenAds::Showing(kRewardedKey);
  applovin::ShowAd(AdFormat::Rewarded, RewardedID);
}

// ---- App-open ad ----

void AdNetworkAppLovin::LoadAppOpen() {
  // The same guards as the other two loads, so ShowAppOpen and the close handler can both call it
  // freely.
  if (AppopenID.empty() || app_open_load_.Busy(Now()) || applovin::IsAdReady(AdFormat::AppOpen, AppopenID)) return;
  app_open_load_.Start(Now());
  applovin::LoadAd(AdFormat::AppOpen, AppopenID);
}

void AdNetworkAppLovin::InitializeAppOpenAd() {
  if (AppopenID.empty()) return;
  const engine::Ref<AdNetworkAppLovin> self = Self();
  const std::string unit = AppopenID;
  applovin::AdEvents events;
  events.on_loaded = [self, unit](const std::string& u, const applovin::AdInfo&) {
    if (u == unit) QueueFor(self, [](AdNetworkAppLovin& a) { a.app_open_load_.Done(); });
  };
  events.on_load_failed = [self, unit](const std::string& u, const applovin::ErrorInfo&) {
    // Not retried here: the next ShowAppOpen loads.
    if (u == unit) QueueFor(self, [](AdNetworkAppLovin& a) { a.app_open_load_.Done(); });
  };
  events.on_hidden = [self, unit](const std::string& u, const applovin::AdInfo&) {
    if (u != unit) return;
    QueueFor(self, [](AdNetworkAppLovin& a) {
      FullScreenAds::Closed(kAppOpenKey);
      a.LoadAppOpen();
      // Cleared before the banners come back, so the adapter no longer counts as showing when the
      // hub acts.
      a.m_IsShowingAppOpenAd = false;
      if (AdsManager* hub = Hub()) hub->ResumeAllBanners();
    });
  };
  events.on_displayed = [self, unit](const std::string& u, const applovin::AdInfo&) {
    // Set only once the ad is really displayed; between the show request and this event the
    // FullScreenAds count is what stops a second show.
    if (u == unit) QueueFor(self, [](AdNetworkAppLovin& a) { a.m_IsShowingAppOpenAd = true; });
  };
  events.on_display_failed = [self, unit](const std::string& u, const applovin::ErrorInfo&, const applovin::AdInfo&) {
    if (u == unit) QueueFor(self, [](AdNetworkAppLovin&) { FullScreenAds::ShowFailed(kAppOpenKey); });
  };
  events.on_revenue_paid = RevenueHandler(Format::AppOpen);
  events.on_clicked = ClickHandler();
  app_open_sub_ = applovin::Subscribe(AdFormat::AppOpen, std::move(events));

  // The automatic show at start-up: its own subscription, dropped once it has been used.
  applovin::AdEvents auto_show;
  auto_show.on_loaded = [self, unit](const std::string& u, const applovin::AdInfo&) {
    if (u == unit) QueueFor(self, [](AdNetworkAppLovin& a) { a.OnAppOpenLoadedForAutoShow(); });
  };
  // Subscribed before the load below, so the first answer can trigger the automatic show.
  app_open_loaded_sub_ = applovin::Subscribe(AdFormat::AppOpen, std::move(auto_show));
  LoadAppOpen();
}

void AdNetworkAppLovin::OnAppOpenLoadedForAutoShow() {
  // While the flag is off the subscription stays, so turning it on later lets the next load show
  // the ad.
  if (!ShowAppOpenOnLoad) return;
  ShowAppOpenOnLoad = false;
  Unsubscribe(app_open_loaded_sub_);
  // Not over AdMob's collapsible banner; the automatic show is spent either way.
  AdsManager* hub = Hub();
  if (hub && hub->IsLoadingCollapsible()) return;
  ShowAppOpen();
}

void AdNetworkAppLovin::ShowAppOpen() {
  // AnyShowing covers both networks, so an AdMob full-screen ad also blocks this one.
  if (!isInitialized || AppopenID.empty() || m_IsShowingAppOpenAd || FullScreenAds::AnyShowing()) return;
  if (!applovin::IsAdReady(AdFormat::AppOpen, AppopenID)) {
    // Nothing is shown by this call; the ad loaded now serves a later one.
    LoadAppOpen();
    return;
  }
  // The banners are hidden for the time of the ad; on_hidden asks the hub to resume them.
  if (AdsManager* hub = Hub()) hub->HideAllBanners();
  FullScreenAds::Showing(kAppOpenKey);
  applovin::ShowAd(AdFormat::AppOpen, AppopenID);
}

bool AdNetworkAppLovin::IsTablet() {
  // The SDK is asked once and the answer kept: -1 becomes 1 or 0 and stays so.
  if (isTablet == -1) isTablet = applovin::IsTablet() ? 1 : 0;
  return isTablet == 1;
}

void AdNetworkAppLovin::OnDestroy() {
  for (applovin::SubscriptionId* id : {&init_sub_, &banner_sub_, &mrec_sub_, &interstitial_sub_, &rewarded_sub_,
                                        &app_open_sub_, &app_open_loaded_sub_})
    Unsubscribe(*id);
  // With the adapter gone its queued close handlers no longer run, so an ad still counted would
  // block app-open ads for good. AdMob's counts are kept.
  FullScreenAds::ForgetNetwork("MAX");
}

}  // namespace monetization
