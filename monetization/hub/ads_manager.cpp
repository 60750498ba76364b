// The hub's start-up, request routing and pacing. Work that arrives on other threads (consent,
// rewards) is moved to the main thread through the dispatcher; app-open shows are queued too, so
// every full-screen decision is taken in the late-update step.
#include "monetization/hub/ads_manager.h"

#include <exception>
#include <thread>

#include "monetization/analytics/analytics_manager.h"
#include "monetization/analytics/firebase_analytics_x.h"
#include "monetization/connectivity/check_internet_over_time.h"
#include "monetization/connectivity/internet_panel_manager.h"
#include "monetization/connectivity/mobile_toast.h"
#include "monetization/consent/admob_consent_controller.h"
#include "monetization/core/ad_constants.h"
#include "monetization/core/debug_ads.h"
#include "monetization/core/package_settings.h"
#include "monetization/networks/full_screen_ads.h"
#include "monetization/remote/firebase_initializer.h"
#include "monetization/remote/firebase_remote.h"
#include "platform/adjust.h"
#include "platform/android.h"
#include "platform/outward_address.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/maker_android.h"

namespace monetization {
namespace {

constexpr float kRewardedSpacing = 1.5f;
constexpr float kConsentFallbackSeconds = 30;
constexpr int kMaxMinimumMemoryMb = 2048;

// The hub's main thread, recorded when a hub becomes the instance. Unknown: every thread counts.
std::atomic<std::thread::id> g_main_thread{};

bool OnMainThread() {
  const std::thread::id main = g_main_thread.load();
  return main == std::thread::id{} || main == std::this_thread::get_id();
}

// The "AdsSettings" default the hub registered (empty before the hub's Start).
std::string& RegisteredDefaultText() {
  static std::string text;
  return text;
}


}  // namespace

AdsManager* AdsManager::Instance() { return instance_.Get(); }

const AdsRemoteSettings& AdsManager::RemoteSettings() {
  if (m_Remote) return *m_Remote;
  const std::string text = FirebaseRemote::GetValueString(AdsRemoteSettings::RemoteKey).Value();
  // Before the hub's Start has registered its defaults, the answer is the built-in record: it is
  // given, but not kept, so the first read after Start sees the hub's own defaults.
  if (RegisteredDefaultText().empty()) {
    static AdsRemoteSettings early;
    early = ParseAdsRemoteSettings(text);
    return early;
  }
  m_Remote = ParseAdsRemoteSettings(text);
  return *m_Remote;
}

void AdsManager::SetRemoteSettings(const AdsRemoteSettings& settings) { m_Remote = settings; }

double AdsManager::ScaledNow() const { return GetEngine().GetTime().time; }
double AdsManager::UnscaledNow() const { return GetEngine().GetTime().unscaled_time; }

// ---- Creation and first step ----

void AdsManager::Awake() {
  if (Instance()) {
    GetEngine().Destroy(Owner());
    return;
  }
  instance_ = this;
  m_Remote.reset();  // a record cached while no hub lived is not this hub's
  g_main_thread.store(std::this_thread::get_id());
  recevied.store(false);
  GetEngine().DontDestroyOnLoad(Owner());
}

void AdsManager::Start() {
  if (!IsInstance()) return;
  GetEngine().GetDevice().sleep_timeout = -1;
  RegisteredDefaultText() = ToJson(DefaultAdsSettings);
  FirebaseRemote::AddOrUpdateValue(AdsRemoteSettings::RemoteKey, RegisteredDefaultText());
  SetAppOpenAutoShow(ShowAppopenOnLoad);
}

void AdsManager::OnDestroy() {
  if (!IsInstance()) return;
  m_Remote.reset();
  RegisteredDefaultText().clear();
  instance_ = nullptr;
}

// ---- Start-up ----

void AdsManager::Initialize() {
  if (!IsInstance() || Initialized) return;
  engine::LogInfo("monetization", std::string("Initializing OrvaneMonetization v") + Version);
  Initialized = true;

  if (InternetPanelManager* panels = InternetPanelManager::OfHub()) panels->Initialize();

  engine::Ref<AdsManager> self(this);
  auto gather = [self] {
    if (AdsManager* hub = self.Get()) hub->GatherConsent();
  };
  // Whatever the check finds, it calls back on the main thread.
  FirebaseInitializer::Initialize(gather);

  // The consent controller holds the time scale at 0 while its form is up, so this scaled wait does
  // not run out during the form.
  MethodInvoker::InvokeDelayed([] { OnConsentReceived("Consent Skipped"); }, kConsentFallbackSeconds, false);
}

void AdsManager::GatherConsent() {
  // No controller: no report comes, and the 30 s fallback starts the networks.
  if (AdmobConsentController* consent = FindConsentController())
    consent->GatherConsent(false, false, [](std::string message) { OnConsentReceived(std::move(message)); });
}

void AdsManager::OnConsentReceived(std::string message) {
  if (recevied.load()) return;
  // Two reports before the queue drains both queue this; InitializeMax runs its body once.
  ThreadDispatcher::Enqueue([message = std::move(message)] {
    recevied.store(true);
    DebugAds::Log(DebugTag::Consent, message);
    if (AdsManager* hub = Instance()) {
      hub->StartAttribution();
      hub->InitializeMax();
    }
  });
}

void AdsManager::StartAttribution() {
  if (attribution_started_) return;
  attribution_started_ = true;
  adjust::Config config;
  config.app_token = AdjustToken;  // the app's own, set in content
  config.environment = environment == AdjustEnvironment::Production ? "production" : "sandbox";
  config.log_level = AdConstants::UseLogs() ? "verbose" : "suppress";
  adjust::Start(config);
  SetAdjustCosent();
}

void AdsManager::InitializeMax() {
  if (flag) return;
  flag = true;

  if (RemoteSettings().DisableMaxOn2GBDevices && GetEngine().GetDevice().system_memory_mb < kMaxMinimumMemoryMb) {
    FirebaseAnalyticsX::UpdateConsentStatus();
    InitializeAdmob();
    DebugAds::LogWarning(DebugTag::Applovin, "Failed to initialize MAX because of 2GB device!");
    return;
  }

  engine::Ref<AdsManager> self(this);
  on_max_banner_loaded_ = [self] {
    if (AdsManager* hub = self.Get()) hub->MaxBannerLoaded();
  };
  on_max_banner_failed_ = [self] {
    if (AdsManager* hub = self.Get()) hub->MaxBannerFailed();
  };
  if (Applovin) {
    // The adapter schedules InitializeAdmob once its SDK reports that it is initialised.
    Applovin->Initialize();
  } else {
    // Without a MAX adapter nothing would ever start AdMob; start it as when MAX is skipped.
    InitializeAdmob();
  }
}

void AdsManager::InitializeAdmob() {
  const AdsRemoteSettings settings = RemoteSettings();
  UseAdmobCollapsible = settings.UseAdmobCollapsible;
  UseAdmobAppopen = settings.UseAdmobAppopen;
  UseAdmobSDK = settings.UseAdmobSDK;

  if (UseAdmobAppopen)
    MaxAppopen.clear();
  else
    AppOpenID.clear();
  if (!UseAdmobSDK) {
    InterstitialID.clear();
    RewardedID.clear();
    if (!UseAdmobCollapsible) BannerID.clear();
  }
  if (!UseAdmobSDK && !UseAdmobAppopen && !UseAdmobCollapsible) return;
  if (Admob) Admob->Initialize();
}

// ---- Per-frame step ----

void AdsManager::LateUpdate() {
  if (!IsInstance()) return;
  invoker.ExecuteDelayedActions();
  Dispatcher.ExecuteEvents();
  HubInternetChecker().CheckInternet();
}

// ---- Banners ----

void AdsManager::ShowBanner() {
  if (AdConstants::AdsRemoved()) return;
  banner_status_ = true;
  if (!UseAdmobCollapsible && Applovin && Applovin->HasBanner()) {
    Applovin->ShowBanner();
    return;
  }
  if (Admob) Admob->ShowBanner();
}

void AdsManager::HideBanner() {
  banner_status_ = false;
  if (Applovin) Applovin->HideBanner();
  if (Admob) Admob->HideBanner();
}

void AdsManager::DestroyBanner() {
  banner_status_ = false;
  if (Applovin) Applovin->DestroyBanner();
  if (Admob) Admob->DestroyBanner();
}

void AdsManager::RepositionBanner(AdAnchor pos) {
  if (pos == BannerPos) return;
  BannerPos = pos;
  if (Applovin) Applovin->UpdateBannerPosition(pos);
  if (Admob) Admob->SetPosition(ToAdmobPosition(pos));
}

void AdsManager::MaxBannerLoaded() {
  if (IsLoadingCollapsible()) return;
  if (Admob) Admob->HideBanner();
  if (!Applovin) return;
  if (banner_status_)
    Applovin->ShowBanner();
  else
    Applovin->HideBanner();
}

void AdsManager::MaxBannerFailed() {
  if (IsLoadingCollapsible()) return;
  if (Applovin) Applovin->HideBanner();
  if (!Admob) return;
  if (banner_status_)
    Admob->ShowBanner();
  else
    Admob->HideBanner();
}

// ---- MREC ----

void AdsManager::ShowMREC() {
  if (AdConstants::AdsRemoved() || !Applovin) return;
  // HasMrec records the wish, so an MREC that is still loading is shown when it loads.
  if (Applovin->HasMrec()) Applovin->ShowMrec();
}

void AdsManager::HideMREC() {
  if (Applovin) Applovin->HideMrec();
}

void AdsManager::DestroyMREC() {
  if (Applovin) Applovin->DestroyMrec();
}

void AdsManager::RepositionMREC(AdAnchor pos) {
  if (pos == MrecPos) return;
  MrecPos = pos;
  if (Applovin) Applovin->UpdateMrecPosition(pos);
}

void AdsManager::HideAllBanners() {
  BannerWasActive = banner_status_;
  MrecWasActive = Applovin && Applovin->MrecStatus;
  HideBanner();
  if (Applovin) Applovin->HideMrec();
}

void AdsManager::ResumeAllBanners() {
  if (BannerWasActive) ShowBanner();
  if (MrecWasActive) ShowMREC();
}

// ---- Full-screen ads ----

bool AdsManager::ReadyForNextInterstitial() const { return ScaledNow() > InterstitialTimer; }
bool AdsManager::ReadyForNextRewarded() const { return UnscaledNow() > RewardedTimer; }

void AdsManager::OnFullScreenAdStarting() {
  ExtendAppOpenTime();
  ExtendInterstitialTime();
}

void AdsManager::ShowInterstitial(std::string_view placementName, bool staticAd) {
  AnalyticsManager::SetPlacementName(placementName);
  if (AdConstants::AdsRemoved() || !ReadyForNextInterstitial()) return;
  // Another full-screen ad is up: skipped as an unready one is (a phone shows one at a time).
  if (FullScreenAds::AnyShowing()) return;
  if (!staticAd && Applovin && Applovin->HasInterstitial(true)) {
    OnFullScreenAdStarting();
    Applovin->ShowInterstitial();
    return;
  }
  if (Admob && Admob->HasInterstitial(true)) {
    OnFullScreenAdStarting();
    Admob->ShowInterstitial();
  }
}

bool AdsManager::ShowRewarded(std::function<void()> UserReward, std::string_view placementName) {
  if (!AdConstants::InternetAvailable()) {
    MobileToast::Show("Sorry, No Internet Connection!", /*isLong=*/true);
    return false;
  }
  if (!ReadyForNextRewarded()) return false;
  ExtendRewardedTime();
  AnalyticsManager::SetPlacementName(placementName);

  // The action is taken on only when a video starts: a refused request must not leave an action
  // behind for a late or repeated reward of an earlier video to pay out.
  // While another full-screen ad is on screen no video can start: the "not available" path, and the
  // video on screen keeps its own pending reward.
  AdNetworkBase* network = nullptr;
  if (FullScreenAds::AnyShowing())
    network = nullptr;
  else if (Applovin && Applovin->HasRewarded(true))
    network = Applovin.Get();
  else if (Admob && Admob->HasRewarded(true))
    network = Admob.Get();
  if (!network) {
    MobileToast::Show("Video Ad not Available!", /*isLong=*/false);
    return false;
  }
  OnRewardComplete = std::move(UserReward);
  OnFullScreenAdStarting();
  network->ShowRewardedAd();
  return true;
}

void AdsManager::InvokeReward() {
  if (!OnMainThread()) {
    // Nothing of the hub is touched off the main thread; the queued call finds the live hub.
    ThreadDispatcher::Enqueue([] {
      if (AdsManager* hub = Instance()) hub->InvokeReward();
    });
    return;
  }
  // Taken out before it runs: a second grant, or the action itself asking for another video,
  // finds nothing pending.
  std::function<void()> reward = std::move(OnRewardComplete);
  OnRewardComplete = nullptr;
  if (!reward) return;
  const engine::Ref<AdsManager> self(this);
  reward();
  if (self) reward_paid_.Invoke();  // the action may have ended the hub's scene
}

bool AdsManager::HasInterstitial() {
  const bool loaded = (Applovin && Applovin->HasInterstitial(false)) || (Admob && Admob->HasInterstitial(false));
  return loaded && ReadyForNextInterstitial();
}

bool AdsManager::HasRewarded() {
  return (Applovin && Applovin->HasRewarded(false)) || (Admob && Admob->HasRewarded(false));
}

void AdsManager::ExtendInterstitialTime() {
  InterstitialTimer = static_cast<float>(ScaledNow() + RemoteSettings().NextInterstitialDelay);
}

void AdsManager::ResetInterstitialTime() { InterstitialTimer = 0; }

void AdsManager::ExtendRewardedTime() { RewardedTimer = static_cast<float>(UnscaledNow() + kRewardedSpacing); }

void AdsManager::ExtendAppOpenTime() { AppOpenTimer = static_cast<float>(ScaledNow() + NextAppOpenDelay); }

// ---- App-open ads ----

void AdsManager::SetAppOpenAutoShow(bool value) {
  if (AdConstants::IsEditor()) return;
  if (!AdmobConsentController::UserConsentStored()) return;
  if (!value) {
    if (Admob) Admob->ShowAppOpenOnLoad = false;
    if (Applovin) Applovin->ShowAppOpenOnLoad = false;
    return;
  }
  if (RemoteSettings().UseAdmobAppopen) {
    if (Admob) Admob->ShowAppOpenOnLoad = true;
  } else if (Applovin) {
    Applovin->ShowAppOpenOnLoad = true;
  }
}

void AdsManager::ShowAppOpen() {
  if (ScaledNow() <= AppOpenTimer || AdConstants::AdsRemoved()) return;
  engine::Ref<AdsManager> self(this);
  ThreadDispatcher::Enqueue([self] {
    if (AdsManager* hub = self.Get()) hub->RunAppOpen();
  });
}

void AdsManager::RunAppOpen() {
  // Checked again: a full-screen ad that started, or another app-open request queued in the same
  // frame, has moved the timer since this one was queued.
  if (ScaledNow() <= AppOpenTimer || AdConstants::AdsRemoved()) return;
  ExtendAppOpenTime();
  AdNetworkBase* network = UseAdmobAppopen ? Admob.Get() : Applovin.Get();
  if (network) network->ShowAppOpen();
}

void AdsManager::OnApplicationPause(bool paused) {
  if (!IsInstance()) return;
  DebugAds::Log(DebugTag::AppCycle, paused ? "OnApplicationPause : True" : "OnApplicationPause : False");
  if (!paused) ShowAppOpen();
}

void AdsManager::OnApplicationFocus(bool focused) {
  if (!IsInstance()) return;
  DebugAds::Log(DebugTag::AppCycle, focused ? "OnApplicationFocus : True" : "OnApplicationFocus : False");
}

// ---- Other operations ----

void AdsManager::VisitPrivacyPolicy() {
  // The return from the browser must not bring an app-open ad.
  ExtendAppOpenTime();
  if (PrivacyPolicy.empty()) {
    MobileToast::Show("PrivacyPolicy is missing!", /*isLong=*/false);
    return;
  }
  // Every caller (the splashes, the settings panel, a policy button) comes through here.
  outward::OpenWebAddress(PrivacyPolicy, "privacy policy", "monetization");
}

void AdsManager::ShowInternetPanel(bool value) {
  if (InternetPanelManager* panels = InternetPanelManager::OfHub()) panels->Hide(!value);
}

void AdsManager::SetInternetCallback(std::function<void(bool)> onStatusChange) {
  HubInternetChecker().SetCallback(std::move(onStatusChange));
}

void AdsManager::SetAdjustCosent() {
  const bool eea = AdmobConsentController::isEurArea.load();
  const char* personalized = AdmobConsentController::isPersonalized.load() ? "1" : "0";
  adjust::ThirdPartySharing sharing;  // no enabled flag: sharing stays as it is
  sharing.granular_options = {{"google_dma", "eea", eea ? "1" : "0"},
                              {"google_dma", "ad_personalization", personalized},
                              {"google_dma", "ad_user_data", personalized}};
  adjust::TrackThirdPartySharing(sharing);
}

std::optional<std::string> AdsManager::GetAdvertisingID() {
  try {
    std::string id = maker::DeviceInfo::getAdvertisingId();
    if (id.empty()) return std::nullopt;
    return id;
  } catch (...) {
    return std::nullopt;
  }
}

bool AdsManager::IsLoadingCollapsible() const { return Admob && Admob->IsLoadingCollapsible.load(); }

bool AdsManager::isTablet() const { return Applovin && Applovin->IsTablet(); }

}  // namespace monetization
