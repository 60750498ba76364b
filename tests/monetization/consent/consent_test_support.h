// Shared pieces of the consent tests: one launch of the app on a device (a real engine on a given
// store, the hub with two recording networks, the consent controller as the hub's AdmobConsent
// object), stepped as a front end does (frame, the stand-ins' delivery, the Firebase stand-in's
// clock, the consent pump), and a fixture that gives every test a clean process and captures log lines.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "monetization/consent/admob_consent_controller.h"
#include "monetization/core/method_invoker.h"
#include "monetization/core/thread_dispatcher.h"
#include "monetization/hub/ads_manager.h"
#include "platform/android.h"
#include "platform/engine/device.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/prefs.h"
#include "platform/sim/ad_sim_control.h"
#include "platform/sim/android_sim.h"
#include "platform/sim/event_log.h"
#include "platform/sim/firebase_remote_sim.h"
#include "platform/sim/ump_sim.h"
#include "tests/monetization/hub/hub_test_support.h"  // FakeNetwork

namespace monetization::test {

struct Phone {
  bool in_eea = false;
  bool online = true;
};

class ConsentLaunch {
 public:
  ConsentLaunch(engine::Prefs& store, Phone device) {
    // A fresh process: nothing of an earlier launch is queued, due or hooked.
    sim::ResetAdSimulation();
    sim::ResetConsentSimulation();
    MethodInvoker::Clear();
    FreshRemoteAndConnectivity();
    eng_.SetPrefs(&store);
    eng_.GetDevice().in_eea = device.in_eea;
    eng_.GetDevice().reachability =
        device.online ? engine::Reachability::ViaLocalAreaNetwork : engine::Reachability::NotReachable;

    engine::GameObject& root = eng_.CreateObject("AdsManager");
    hub_ = &root.AddComponent<AdsManager>();
    max_ = &eng_.CreateObject("Applovin", &root.Xform()).AddComponent<FakeNetwork>();
    admob_ = &eng_.CreateObject("Admob", &root.Xform()).AddComponent<FakeNetwork>();
    engine::GameObject& consent = eng_.CreateObject("AdmobConsent", &root.Xform());
    controller_ = &consent.AddComponent<AdmobConsentController>();
    hub_->Applovin = max_;
    hub_->Admob = admob_;
    hub_->AdmobConsent = &consent;
    max_->on_initialize = [this] { MethodInvoker::InvokeDelayed([this] { hub_->InitializeAdmob(); }, 0.5f, true); };
  }
  ~ConsentLaunch() {
    sim::ResetAdSimulation();
    sim::ResetConsentSimulation();
    MethodInvoker::Clear();
    FreshRemoteAndConnectivity();
  }

  // One frame, then the stand-ins' delivery, the Firebase stand-in's clock and the consent pump, as a
  // front end does.
  void Step(float dt = 0.1f) {
    eng_.Frame(dt);
    sim::PumpAdNetworks(eng_);
    sim::TickFirebase(eng_.GetTime().unscaled_time);
    sim::PumpConsent(eng_);
  }
  // Steps for this many unscaled seconds.
  void RunFor(double seconds) {
    const double end = eng_.GetTime().unscaled_time + seconds;
    while (eng_.GetTime().unscaled_time < end - 1e-6) Step();
  }
  // Steps until pred holds; false after max_seconds of unscaled time.
  bool RunUntil(const std::function<bool()>& pred, double max_seconds = 10) {
    const double end = eng_.GetTime().unscaled_time + max_seconds;
    while (!pred()) {
      if (eng_.GetTime().unscaled_time > end) return false;
      Step();
    }
    return true;
  }
  // The hub's first step and its start-up, as the splash screen runs them.
  void StartPackage() {
    Step();
    hub_->Initialize();
  }

  engine::Engine& Eng() { return eng_; }
  AdsManager& Hub() { return *hub_; }
  AdmobConsentController& Controller() { return *controller_; }
  FakeNetwork& Max() { return *max_; }
  FakeNetwork& Admob() { return *admob_; }
  bool NetworksStarted() const { return max_->initialize_count > 0; }

 private:
  engine::Engine eng_;
  AdsManager* hub_ = nullptr;
  FakeNetwork* max_ = nullptr;
  FakeNetwork* admob_ = nullptr;
  AdmobConsentController* controller_ = nullptr;
};

class ConsentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sim::EventLog::Instance().ClearMemory();
    sim::ClearToasts();
    previous_hook_ = engine::SetLogHook([this](engine::LogLevel, std::string_view channel, std::string_view message) {
      std::lock_guard lock(lines_mutex_);
      if (channel == "maker") maker_lines_.emplace_back(message);
    });
    engine::SetLogOptions({.to_stderr = false});
  }
  void TearDown() override {
    engine::SetLogHook(previous_hook_);
    engine::SetLogOptions({});
  }

  // Lines of the maker's logger (the package's tagged diagnostics) equal to text.
  int MakerLines(std::string_view text) const {
    std::lock_guard lock(lines_mutex_);
    int n = 0;
    for (const auto& l : maker_lines_) n += l == text;
    return n;
  }
  void ClearLines() {
    std::lock_guard lock(lines_mutex_);
    maker_lines_.clear();
  }
  static std::vector<std::string> ToastTexts() {
    std::vector<std::string> out;
    for (const auto& t : sim::ShownToasts()) out.push_back(t.text);
    return out;
  }

  // The stored value of a package key, or none.
  static std::optional<int32_t> Stored(engine::Prefs& store, const char* key) {
    if (!store.HasKey(key)) return std::nullopt;
    return store.GetInt(key);
  }

 private:
  mutable std::mutex lines_mutex_;
  std::vector<std::string> maker_lines_;
  engine::LogHook previous_hook_;
};

}  // namespace monetization::test
