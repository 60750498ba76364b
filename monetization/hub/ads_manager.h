// AdsManager: the monetization hub through which the game shows every ad. It starts the package once
// (Firebase, consent with a 30 s fallback, MAX, then AdMob), picks the network per request, applies
// the pacing timers, drains the main-thread queue and delayed actions in late update, and survives
// scene loads. Reaches the adapters through AdNetworkBase; calls remote configuration and the Firebase
// start-up, the consent controller (its AdmobConsent object's) and the connectivity watcher with the
// panel manager (its InternetPanel object's) directly, each skipped while absent. With no adapter
// present nothing is shown. Main thread, except where a member says otherwise.
#pragma once
#include <atomic>
#include <functional>
#include <optional>
#include <string>

#include "monetization/core/method_invoker.h"
#include "monetization/core/thread_dispatcher.h"
#include "monetization/hub/ad_anchor.h"
#include "monetization/hub/ad_network_base.h"
#include "monetization/hub/ads_remote_settings.h"
#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/object.h"

namespace engine {
class GameObject;
}

namespace monetization {

// Attribution (Adjust) environment.
enum class AdjustEnvironment { Sandbox = 0, Production = 1 };

class AdsManager final : public engine::Component {
 public:
  static constexpr const char* Version = "4.5.0 Production";
  static constexpr const char* Release_Date = "May 12, 2025";

  // Settings.
  bool ShowAppopenOnLoad = true;  // arm the automatic app-open ad before the first frame
  bool TestAds = false;           // networks use test units; the device is a MAX test device
  bool Initialized = false;       // set by the first Initialize
  // References. The consent controller and the no-internet panel manager are plain objects: the hub
  // calls the component on each (FindConsentController, InternetPanelManager::OfHub).
  engine::Ref<AdNetworkBase> Admob;
  engine::Ref<AdNetworkBase> Applovin;
  engine::Ref<engine::GameObject> InternetPanel;
  engine::Ref<engine::GameObject> AdmobConsent;
  // Attribution: the editor's token field, not read; StartAttribution takes the app token from the
  // package's settings, where every service key lives. The environment is this hub's.
  std::string AdjustToken;
  AdjustEnvironment environment = AdjustEnvironment::Sandbox;
  // AdMob ids. InitializeAdmob clears the unit ids of the formats AdMob does not serve.
  std::string AppID;
  std::string BannerID;
  std::string InterstitialID;
  std::string RewardedID;
  std::string AppOpenID;
  // MAX ids.
  std::string MaxSDKKey;
  std::string MaxBanner;
  std::string MaxMrec;
  std::string MaxInterstitial;
  std::string MaxRewarded;
  std::string MaxAppopen;
  // Banner settings (the scene gives the positions).
  BannerWidth BannerSize = BannerWidth::Full;
  AdAnchor BannerPos = AdAnchor::TopLeft;
  AdAnchor MrecPos = AdAnchor::TopLeft;
  // Links.
  std::string PrivacyPolicy;
  // Remote configuration: registered as the default of the remote key "AdsSettings".
  AdsRemoteSettings DefaultAdsSettings;

  // What was on screen when HideAllBanners last ran.
  bool BannerWasActive = false;
  bool MrecWasActive = false;
  // Network choice; overwritten from the remote settings when AdMob starts.
  bool UseAdmobCollapsible = false;  // the banner comes from AdMob as a collapsible banner
  bool UseAdmobAppopen = false;      // AdMob (not MAX) serves app-open ads
  bool UseAdmobSDK = false;          // AdMob serves interstitials and rewarded videos behind MAX

  // The caller's reward action of the rewarded video in progress.
  std::function<void()> OnRewardComplete;
  // Raised after each reward action ran, whoever asked for the video (soak checks count payouts).
  engine::Event<>& RewardPaid() { return reward_paid_; }

  // Pacing timers: no ad of the kind while the clock is not past them.
  float InterstitialTimer = 0;  // scaled game time
  float RewardedTimer = 0;      // unscaled time
  float AppOpenTimer = 3;       // scaled game time
  int NextAppOpenDelay = 5;     // seconds added to AppOpenTimer

  // The single live hub, or null.
  static AdsManager* Instance();

  // Current monetization settings: the cached record, else the "AdsSettings" text parsed (fetched
  // configuration, else the registered default). Setting replaces the cache. Read the record at
  // once (or copy it): it is dropped when a hub starts or ends.
  static const AdsRemoteSettings& RemoteSettings();
  static void SetRemoteSettings(const AdsRemoteSettings& settings);

  // Starts the package once; later calls do nothing.
  void Initialize();
  // The consent outcome (from the consent flow or the fallback), from any thread. Only the first
  // report handled on the main thread starts the networks.
  static void OnConsentReceived(std::string message);
  // Once per hub, after consent: the attribution service with the package's app token and this
  // hub's environment, then the consent state sent to it.
  void StartAttribution();
  // Starts AdMob per the remote settings (normally scheduled by the MAX adapter).
  void InitializeAdmob();

  // Banner.
  void ShowBanner();
  void HideBanner();
  void DestroyBanner();
  void RepositionBanner(AdAnchor pos);
  // MREC (MAX only).
  void ShowMREC();
  void HideMREC();
  void DestroyMREC();
  void RepositionMREC(AdAnchor pos);
  // Hide banner and MREC, remembering what was shown; bring back what was shown.
  void HideAllBanners();
  void ResumeAllBanners();

  // Shows an interstitial when pacing and availability allow; otherwise nothing, silently.
  // staticAd asks AdMob only.
  void ShowInterstitial(std::string_view placementName, bool staticAd);
  // Starts a rewarded video; true when one was started. The reward action runs later, once, on the
  // main thread, when the network grants the reward. False: no video started (a toast has told the
  // user when the cause was the connection or availability).
  bool ShowRewarded(std::function<void()> UserReward, std::string_view placementName);
  // Runs and clears the pending reward action. Any thread: off the main thread it is queued.
  void InvokeReward();

  // An interstitial is loaded at either network and the interstitial timer has run out. No load.
  bool HasInterstitial();
  // A rewarded video is loaded at either network. No load.
  bool HasRewarded();

  // Pacing.
  void ExtendInterstitialTime();  // scaled time + RemoteSettings().NextInterstitialDelay
  void ResetInterstitialTime();   // 0: the next interstitial may show at once
  void ExtendRewardedTime();      // unscaled time + 1.5
  void ExtendAppOpenTime();       // scaled time + NextAppOpenDelay

  // App-open ads.
  void SetAppOpenAutoShow(bool value);
  // When pacing allows, queues the show (so it always runs in the late-update step).
  void ShowAppOpen();

  void VisitPrivacyPolicy();
  // true asks for the no-internet pop-up; false removes it.
  void ShowInternetPanel(bool value);
  void SetInternetCallback(std::function<void(bool)> onStatusChange);
  // Sends the consent state to the attribution service as its partner-sharing options.
  void SetAdjustCosent();
  // The device's advertising id; none when the device has none or the helper fails.
  static std::optional<std::string> GetAdvertisingID();

  bool BannerStatus() const { return banner_status_; }
  // AdMob is busy with a collapsible banner.
  bool IsLoadingCollapsible() const;
  bool isTablet() const;
  int GetBannerHeight() const { return isTablet() ? 140 : 100; }
  AdmobAdPosition AdmobBannerPos() const { return ToAdmobPosition(BannerPos); }
  AdmobAdPosition AdmobMrecPos() const { return ToAdmobPosition(MrecPos); }
  // Banner arbitration, installed by the MAX start and run by the MAX adapter after each banner load.
  const std::function<void()>& OnMaxBannerLoaded() const { return on_max_banner_loaded_; }
  const std::function<void()>& OnMaxBannerFailed() const { return on_max_banner_failed_; }

  // Lifecycle.
  void Awake() override;
  void Start() override;
  void LateUpdate() override;
  void OnDestroy() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationFocus(bool focused) override;

 private:
  bool IsInstance() const { return Instance() == this; }
  bool ReadyForNextInterstitial() const;
  bool ReadyForNextRewarded() const;
  void GatherConsent();
  void InitializeMax();
  // Full-screen ad about to start: no app-open ad nor interstitial for a while.
  void OnFullScreenAdStarting();
  void MaxBannerLoaded();
  void MaxBannerFailed();
  void RunAppOpen();
  double ScaledNow() const;
  double UnscaledNow() const;

  bool banner_status_ = false;
  bool flag = false;  // InitializeMax has run
  std::function<void()> on_max_banner_loaded_;
  std::function<void()> on_max_banner_failed_;
  engine::Event<> reward_paid_;
  ThreadDispatcher Dispatcher;
  MethodInvoker invoker;
  bool attribution_started_ = false;

  static inline engine::Ref<AdsManager> instance_;
  static inline std::optional<AdsRemoteSettings> m_Remote;
  // The consent outcome has been handled (spelled so). Read from any thread.
  static inline std::atomic<bool> recevied{false};
};

}  // namespace monetization
