// Shared fixture of the connectivity, splash, rating and debug tests: the hub fixture plus a tiny
// content folder (two empty scenes and the shipped package templates), so that pop-ups are
// instantiated from the real templates and scene changes happen in a real engine. The network,
// review and Wi-Fi stand-ins start fresh in every test.
#pragma once
#include <filesystem>
#include <memory>
#include <string>

#include "monetization/connectivity/check_internet_over_time.h"
#include "monetization/connectivity/internet_panel_manager.h"
#include "monetization/connectivity/register_connectivity.h"
#include "monetization/hub/hub_test_support.h"
#include "monetization/register.h"
#include "platform/engine/audio.h"
#include "platform/engine/content_loader.h"
#include "platform/engine/registry.h"
#include "platform/register.h"
#include "platform/sim/network_sim.h"
#include "platform/sim/store_review_sim.h"
#include "support/temp_dir.h"

namespace monetization::test {

inline const engine::ComponentRegistry& StartupRegistry() {
  static const engine::ComponentRegistry registry = [] {
    engine::ComponentRegistry r;
    platform::RegisterPlatformComponents(r);
    RegisterMonetizationComponents(r);
    return r;
  }();
  return registry;
}

class StartupTest : public HubTest {
 protected:
  void SetUp() override {
    HubTest::SetUp();
    sim::ResetNetworkSim();
    sim::ResetStoreReviewSim();
    sim::ClearWifiPicker();
    ResetHubInternetChecker();
    StartupRegistry();
    const std::filesystem::path shipped = std::filesystem::path(DONUT_SOURCE_DIR) / "content/templates/monetization";
    std::filesystem::create_directories(dir_.Path() / "templates/monetization");
    for (const auto& f : std::filesystem::directory_iterator(shipped))
      std::filesystem::copy_file(f.path(), dir_.Path() / "templates/monetization" / f.path().filename());
    dir_.Write("build.json", R"({"scenes": ["scenes/a.json", "scenes/b.json"]})");
    dir_.Write("scenes/a.json", R"({"objects": []})");
    // The game scene carries the ad-block detector, as the shipped game scene does.
    dir_.Write("scenes/b.json",
               R"({"objects": [{"template": "templates/monetization/ad_blocker", "name": "AdBlocker"}]})");
    loader_ = std::make_unique<engine::ContentLoader>(dir_.Path(), StartupRegistry());
    std::string error;
    ASSERT_TRUE(loader_->Open(&error)) << error;
    eng_.SetContentSource(loader_.get());
    ASSERT_TRUE(eng_.LoadSceneNow(0, &error)) << error;
  }
  void TearDown() override {
    engine::AudioListener::SetPause(false);
    sim::ResetNetworkSim();
    sim::ResetStoreReviewSim();
    sim::ClearWifiPicker();
    ResetHubInternetChecker();
    HubTest::TearDown();
  }

  // A hub whose InternetPanel object carries a panel manager with the given visibility.
  InternetPanelManager& MakeHubWithPanel(PopupStatus visibility) {
    AdsManager& hub = MakeHub();
    engine::GameObject& holder = eng_.CreateObject("InternetPanel", &hub.Owner().Xform());
    holder.SetActive(false);  // the visibility is set before the manager's enable
    InternetPanelManager& manager = holder.AddComponent<InternetPanelManager>();
    manager.Visibility = visibility;
    holder.SetActive(true);
    hub.InternetPanel = &holder;
    return manager;
  }
  void SetOnline(bool online) { sim::SetOnline(eng_, online); }
  void LoadScene(int index) {
    std::string error;
    ASSERT_TRUE(eng_.LoadSceneNow(index, &error)) << error;
  }
  // Analytics custom events of one type with this JSON payload, as AppMetrica received them.
  static int Reported(std::string_view type, std::string_view json) {
    int n = 0;
    for (const auto& e : sim::EventLog::Instance().Find("AppMetrica", "event", type)) n += e.Text("json") == json;
    return n;
  }
  // The live pop-ups instantiated from a template root name.
  size_t Objects(std::string_view name) const {
    size_t n = 0;
    for (engine::GameObject* r : eng_.Roots()) n += r->Name() == name && !engine::DestroyPendingInHierarchy(*r);
    return n;
  }

  testing_support::TempDir dir_;
  std::unique_ptr<engine::ContentLoader> loader_;
};

}  // namespace monetization::test
