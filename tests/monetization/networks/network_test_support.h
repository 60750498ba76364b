// Shared pieces of the adapter tests: a real engine with a hub and the two real adapters below it,
// driven frame by frame with the ad stand-ins pumped after each frame as the front ends do, and a
// clean slate of every process-wide record (package state, stand-ins, event log) per test.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "monetization/consent/admob_consent_controller.h"
#include "monetization/core/method_invoker.h"
#include "monetization/core/package_settings.h"
#include "monetization/core/thread_dispatcher.h"
#include "monetization/hub/ads_manager.h"
#include "monetization/networks/ad_network_admob.h"
#include "monetization/networks/ad_network_applovin.h"
#include "monetization/networks/full_screen_ads.h"
#include "monetization/remote/firebase_initializer.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/prefs.h"
#include "platform/sim/ad_network_sim.h"
#include "platform/sim/ad_sim_control.h"
#include "platform/sim/ad_sim_scheduler.h"
#include "platform/sim/android_sim.h"
#include "platform/sim/event_log.h"
#include "tests/monetization/hub/fresh_process.h"

namespace monetization::test {

// Unit ids the tests give the hub.
inline const std::string kAdmobBanner = "admob-banner", kAdmobInter = "admob-inter", kAdmobRewarded = "admob-rewarded",
                         kAdmobAppOpen = "admob-appopen";
inline const std::string kMaxBanner = "max-banner", kMaxMrec = "max-mrec", kMaxInter = "max-inter",
                         kMaxRewarded = "max-rewarded", kMaxAppOpen = "max-appopen";

inline sim::AdNetworkSim& AdmobSim() { return sim::AdNetworkSim::Admob(); }
inline sim::AdNetworkSim& MaxSim() { return sim::AdNetworkSim::Max(); }

// Full-screen ads and banner views on the stand-ins' screen now, as "Network Format".
inline std::vector<std::string> FullScreenOnScreen() {
  std::vector<std::string> out;
  for (const sim::ShownAd& a : sim::AdNetworkSim::Screen())
    if (a.full_screen) out.push_back(a.network + " " + std::string(sim::SimAdFormatName(a.format)));
  return out;
}
inline std::vector<std::string> ViewsOnScreen() {
  std::vector<std::string> out;
  for (const sim::ShownAd& a : sim::AdNetworkSim::Screen())
    if (!a.full_screen) out.push_back(a.network + " " + std::string(sim::SimAdFormatName(a.format)));
  return out;
}

class NetworkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    unsetenv("DONUT_EDITOR");
    MutablePackageSettings() = PackageSettings{};
    MethodInvoker::Clear();
    FreshRemoteAndConnectivity();
    sim::ResetAdSimulation();
    FullScreenAds::Clear();
    AdmobConsentController::isPersonalized = false;
    FirebaseInitializer::hasInitialized = true;
    sim::EventLog::Instance().ClearMemory();
    sim::ClearToasts();
    previous_hook_ = engine::SetLogHook({});
    engine::SetLogOptions({.to_stderr = false});
    eng_.GetDevice().system_memory_mb = 4096;
  }
  void TearDown() override {
    // Nothing of this test may still be in flight when the next one starts.
    sim::ResetAdSimulation();
    engine::SetLogHook(previous_hook_);
    engine::SetLogOptions({});
    MethodInvoker::Clear();
    FreshRemoteAndConnectivity();
    FullScreenAds::Clear();
    FirebaseInitializer::hasInitialized = false;
    AdmobConsentController::isPersonalized = false;
    MutablePackageSettings() = PackageSettings{};
  }

  // The hub with both adapters and every unit id set; settings decide the network split.
  AdsManager& MakeHub(const AdsRemoteSettings& settings = {}) {
    engine::GameObject& root = eng_.CreateObject("AdsManager");
    AdsManager& hub = root.AddComponent<AdsManager>();
    max_ = &eng_.CreateObject("Applovin", &root.Xform()).AddComponent<AdNetworkAppLovin>();
    admob_ = &eng_.CreateObject("Admob", &root.Xform()).AddComponent<AdNetworkAdmob>();
    hub.Applovin = max_;
    hub.Admob = admob_;
    hub.BannerID = kAdmobBanner;
    hub.InterstitialID = kAdmobInter;
    hub.RewardedID = kAdmobRewarded;
    hub.AppOpenID = kAdmobAppOpen;
    hub.MaxBanner = kMaxBanner;
    hub.MaxMrec = kMaxMrec;
    hub.MaxInterstitial = kMaxInter;
    hub.MaxRewarded = kMaxRewarded;
    hub.MaxAppopen = kMaxAppOpen;
    hub.BannerPos = AdAnchor::BottomCenter;
    hub.DefaultAdsSettings = settings;
    hub_ = &hub;
    return hub;
  }

  // Settings where AdMob serves everything it can behind MAX, with no collapsible banner.
  static AdsRemoteSettings PlainSettings() {
    AdsRemoteSettings s;
    s.UseAdmobSDK = true;
    s.UseAdmobAppopen = true;
    s.UseAdmobCollapsible = false;
    return s;
  }

  // One frame, then the stand-ins' delivery, as donut-sim does.
  void Step(float dt = 0.1f) {
    eng_.Frame(dt);
    sim::PumpAdNetworks(eng_);
  }
  void RunFor(double seconds, float dt = 0.1f) {
    const double end = eng_.GetTime().unscaled_time + seconds;
    while (eng_.GetTime().unscaled_time < end - 1e-6) Step(dt);
  }
  // Steps until pred holds (false after max_seconds).
  bool RunUntil(const std::function<bool()>& pred, double max_seconds = 60, float dt = 0.1f) {
    const double end = eng_.GetTime().unscaled_time + max_seconds;
    while (!pred()) {
      if (eng_.GetTime().unscaled_time >= end) return false;
      Step(dt);
    }
    return true;
  }

  // The hub's start-up, with Firebase's dependency check answering at once: Firebase is up when the
  // queue next drains.
  void InitializeHub() {
    hub_->Initialize();
    sim::FinishFirebaseCallsNow();
  }
  // The hub's start-up as consent reports back; returns once both SDKs are up (MAX, then AdMob).
  void StartNetworks() {
    InitializeHub();
    AdsManager::OnConsentReceived("Consent Obtained Successfully");
    ASSERT_TRUE(RunUntil([&] { return max_->IsInitialized() && admob_->IsInitialized(); }, 10));
  }

  // The user closes whatever full-screen ad is up (the app runs no frame under one), then the hub
  // goes at the end of a frame.
  void DestroyHub() {
    for (const sim::ShownAd& a : sim::AdNetworkSim::Screen())
      if (a.full_screen) MaxSim().Act(a.id, sim::AdUserAction::CloseEarly) || AdmobSim().Act(a.id, sim::AdUserAction::CloseEarly);
    ASSERT_TRUE(RunUntil([&] { return !eng_.Paused(); }, 10));
    eng_.Destroy(hub_->Owner());
    Step();
  }

  double Now() const { return eng_.GetTime().time; }
  engine::Prefs& Store() { return eng_.GetPrefs(); }

  engine::Engine eng_;
  AdsManager* hub_ = nullptr;
  AdNetworkAppLovin* max_ = nullptr;
  AdNetworkAdmob* admob_ = nullptr;

 private:
  engine::LogHook previous_hook_;
};

}  // namespace monetization::test
