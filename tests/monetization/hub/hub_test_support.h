// Shared pieces of the hub and pacing tests: a stand-in ad network that records what the hub asks
// of it (the real adapters come later; this plays a network with ads ready or not), and a fixture
// with a real engine, a hub created in code and a clean slate of the process-wide package state.
// The hub drives the main-thread queue and the delayed actions itself, so no other driver is added.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "monetization/analytics/analytics_manager.h"
#include "monetization/consent/admob_consent_controller.h"
#include "monetization/core/method_invoker.h"
#include "monetization/core/package_settings.h"
#include "monetization/core/thread_dispatcher.h"
#include "monetization/hub/ad_network_base.h"
#include "monetization/hub/ads_manager.h"
#include "monetization/networks/full_screen_ads.h"
#include "monetization/pacing/ad_timer.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/prefs.h"
#include "platform/sim/android_sim.h"
#include "platform/sim/event_log.h"
#include "tests/monetization/hub/fresh_process.h"

namespace monetization::test {

// A network whose readiness the test sets; every call the hub makes is recorded by name.
class FakeNetwork final : public AdNetworkBase {
 public:
  bool interstitial_ready = false;
  bool rewarded_ready = false;
  bool banner_loaded = false;
  bool mrec_loaded = false;
  bool tablet = false;
  int initialize_count = 0;
  std::function<void()> on_initialize;  // what the network's start does besides counting
  std::vector<std::string> calls;

  void Initialize() override {
    ++initialize_count;
    calls.push_back("Initialize");
    isInitialized = true;
    if (on_initialize) on_initialize();
  }
  bool HasInterstitial(bool doRequest) override {
    if (!interstitial_ready && doRequest) calls.push_back("LoadInterstitial");
    return interstitial_ready;
  }
  bool HasRewarded(bool doRequest) override {
    if (!rewarded_ready && doRequest) calls.push_back("LoadRewarded");
    return rewarded_ready;
  }
  void ShowInterstitial() override { calls.push_back("ShowInterstitial"); }
  void ShowRewardedAd() override { calls.push_back("ShowRewardedAd"); }
  void ShowAppOpen() override { calls.push_back("ShowAppOpen"); }
  bool HasBanner() override { return banner_loaded; }
  void ShowBanner() override { calls.push_back("ShowBanner"); }
  void HideBanner() override { calls.push_back("HideBanner"); }
  void DestroyBanner() override { calls.push_back("DestroyBanner"); }
  void UpdateBannerPosition(AdAnchor pos) override { calls.push_back("UpdateBannerPosition " + AdAnchorName(pos)); }
  void SetPosition(AdmobAdPosition pos) override { calls.push_back("SetPosition " + AdmobAdPositionName(pos)); }
  bool HasMrec() override {
    MrecStatus = true;
    return mrec_loaded;
  }
  void ShowMrec() override { calls.push_back("ShowMrec"); }
  void HideMrec() override {
    MrecStatus = false;
    calls.push_back("HideMrec");
  }
  void DestroyMrec() override { calls.push_back("DestroyMrec"); }
  bool IsTablet() override { return tablet; }

  // Calls of one name.
  int Count(std::string_view name) const {
    int n = 0;
    for (const auto& c : calls) n += c == name;
    return n;
  }
};

// The ads as a game scene has them, made in a running engine: the hub with one stand-in network
// (MAX) and the ad countdown, both kept across loads. The game's ad calls reach them.
struct SceneAds {
  AdsManager* hub = nullptr;
  FakeNetwork* network = nullptr;
  AdTimer* timer = nullptr;

  // The network's interstitial is ready and its banner loaded.
  static SceneAds Add(engine::Engine& engine) {
    // Nothing queued by an earlier test's services reaches this hub.
    MethodInvoker::Clear();
    ThreadDispatcher().ExecuteEvents();
    SceneAds ads;
    engine::GameObject& hub_object = engine.CreateObject("AdsManager");
    ads.hub = &hub_object.AddComponent<AdsManager>();
    ads.network = &engine.CreateObject("Max", &hub_object.Xform()).AddComponent<FakeNetwork>();
    ads.network->interstitial_ready = true;
    ads.network->banner_loaded = true;
    ads.hub->Applovin = ads.network;
    ads.timer = &engine.CreateObject("AdTimer").AddComponent<AdTimer>();
    AnalyticsManager::SetPlacementName("");
    return ads;
  }
  // Runs frames until the countdown has asked for its ad (at most 2 s); the placement of the
  // interstitial shown, or "" when none was.
  std::string ShownInterstitial(engine::Engine& engine, float frame) const {
    for (int i = 0; i < 120 && !timer->isAdCalled; ++i) engine.Frame(frame);
    return network->Count("ShowInterstitial") > 0 ? AnalyticsManager::PlacementName() : "";
  }
};

// The device on which the consent flow completed at an earlier launch (the flag the controller
// stores when it completes).
inline void ConsentCompletedEarlier(engine::Prefs& store) { store.SetInt(AdmobConsentController::kConsentDoneKey, 1); }

struct CapturedLine {
  engine::LogLevel level;
  std::string channel;
  std::string message;
};

class HubTest : public ::testing::Test {
 protected:
  void SetUp() override {
    unsetenv("DONUT_EDITOR");
    MutablePackageSettings() = PackageSettings{};
    MethodInvoker::Clear();
    FreshRemoteAndConnectivity();  // nothing left over from another test
    FullScreenAds::Clear();        // nor an ad that a case left on screen
    sim::EventLog::Instance().ClearMemory();
    sim::ClearToasts();
    sim::ClearOpenedUrls();
    previous_hook_ = engine::SetLogHook([this](engine::LogLevel level, std::string_view channel,
                                               std::string_view message) {
      std::lock_guard lock(lines_mutex_);
      lines_.push_back({level, std::string(channel), std::string(message)});
    });
    engine::SetLogOptions({.to_stderr = false});
  }
  void TearDown() override {
    MethodInvoker::Clear();
    FreshRemoteAndConnectivity();  // before the log hook goes: dropped calls may log
    FullScreenAds::Clear();
    engine::SetLogHook(previous_hook_);
    engine::SetLogOptions({});
    MutablePackageSettings() = PackageSettings{};
  }

  // A hub on its own root object; with_networks adds a MAX and an AdMob stand-in below it.
  AdsManager& MakeHub(bool with_networks = true) {
    engine::GameObject& root = eng_.CreateObject("AdsManager");
    AdsManager& hub = root.AddComponent<AdsManager>();
    if (with_networks) {
      max_ = &eng_.CreateObject("Applovin", &root.Xform()).AddComponent<FakeNetwork>();
      admob_ = &eng_.CreateObject("Admob", &root.Xform()).AddComponent<FakeNetwork>();
      hub.Applovin = max_;
      hub.Admob = admob_;
    }
    hub_ = &hub;
    return hub;
  }

  void Frames(int n, float dt = 0.1f) {
    for (int i = 0; i < n; ++i) eng_.Frame(dt);
  }
  // Frames of dt until scaled time has passed t (at least one frame).
  void RunUntil(double t, float dt = 0.1f) {
    do eng_.Frame(dt);
    while (eng_.GetTime().time <= t);
  }
  double Now() const { return eng_.GetTime().time; }
  engine::Prefs& Store() { return eng_.GetPrefs(); }

  std::vector<CapturedLine> Lines(std::string_view channel) const {
    std::lock_guard lock(lines_mutex_);
    std::vector<CapturedLine> out;
    for (const auto& l : lines_)
      if (l.channel == channel) out.push_back(l);
    return out;
  }
  // Lines of the maker's logger (the package's tagged diagnostics) equal to text.
  int MakerLines(std::string_view text) const {
    int n = 0;
    for (const auto& l : Lines("maker")) n += l.message == text;
    return n;
  }
  static std::vector<std::string> ToastTexts() {
    std::vector<std::string> out;
    for (const auto& t : sim::ShownToasts()) out.push_back(t.text);
    return out;
  }

  engine::Engine eng_;
  AdsManager* hub_ = nullptr;
  FakeNetwork* max_ = nullptr;
  FakeNetwork* admob_ = nullptr;

 private:
  mutable std::mutex lines_mutex_;
  std::vector<CapturedLine> lines_;
  engine::LogHook previous_hook_;
};

}  // namespace monetization::test
