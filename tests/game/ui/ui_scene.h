// A scratch content folder loaded by the real content loader into a real engine (every game and
// package type registered), for the menu and UI-helper tests: the test writes its scene documents
// (build indices in order), loads the first and steps frames. Optionally a hub with a stand-in ad
// network that records what it is asked for. Process-wide state these parts touch (remote configuration and the
// connectivity poller, toasts, opened addresses, vibrator record, analytics log, engine log lines) is reset around each test.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "monetization/analytics/analytics_manager.h"
#include "monetization/hub/ads_manager.h"
#include "monetization/pacing/ad_timer.h"
#include "platform/engine/audio.h"
#include "platform/engine/content_loader.h"
#include "platform/engine/engine.h"
#include "platform/engine/event_system.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/prefs.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui.h"
#include "platform/sim/android_sim.h"
#include "platform/sim/event_log.h"
#include "support/game_registry.h"
#include "support/scene_lookup.h"
#include "support/temp_dir.h"
#include "tests/monetization/hub/hub_test_support.h"

namespace game::ui_test {

using nlohmann::json;
constexpr float kFrame = 1.0f / 60.0f;

inline json Ref(const std::string& path) { return json{{"ref", path}}; }
inline json Ref(const std::string& path, const std::string& component) {
  return json{{"ref", path}, {"component", component}};
}

// A UI object: a RectTransform of `size` at `pos` (canvas units from the parent's centre) and more.
inline json UiObject(const std::string& name, glm::vec2 pos, glm::vec2 size, json components = json::array(),
                     json children = json::array()) {
  json all = json::array({{{"type", "RectTransform"}, {"anchored_position", {pos.x, pos.y}}, {"size_delta", {size.x, size.y}}}});
  for (const json& c : components) all.push_back(c);
  return {{"name", name}, {"components", all}, {"children", children}};
}
// A button with an image and the content calls of its click.
inline json ButtonObject(const std::string& name, glm::vec2 pos, json on_click = json::array()) {
  return UiObject(name, pos, {200, 100},
                  json::array({{{"type", "Image"}}, {{"type", "Button"}, {"on_click", on_click}}}));
}
inline json Call(const std::string& target, const std::string& component, const std::string& method) {
  return {{"target", Ref(target)}, {"component", component}, {"method", method}};
}
// A screen-sized canvas holding `children`, and the scene's event system.
inline json CanvasWith(json children) {
  return {{"name", "Canvas"},
          {"components", json::array({{{"type", "Canvas"}, {"scale_with_screen_size", false}}})},
          {"children", children}};
}
inline json EventSystemObject() {
  return {{"name", "EventSystem"}, {"components", json::array({{{"type", "EventSystem"}}})}};
}

class UiSceneTest : public ::testing::Test {
 protected:
  UiSceneTest() {
    testing_support::GameRegistry();
    ResetShared();
    previous_log_ = engine::SetLogHook([this](engine::LogLevel level, std::string_view channel, std::string_view message) {
      lines_.push_back({level, std::string(channel), std::string(message)});
    });
    engine::SetLogOptions({.to_stderr = false});
  }
  ~UiSceneTest() override {
    engine::SetLogHook(previous_log_);
    engine::SetLogOptions({});
    ResetShared();
  }

  static void ResetShared() {
    monetization::test::FreshRemoteAndConnectivity();
    monetization::MethodInvoker::Clear();
    monetization::ThreadDispatcher().ExecuteEvents();
    sim::EventLog::Instance().ClearMemory();
    sim::ClearToasts();
    sim::ClearOpenedUrls();
    sim::ClearVibratorCalls();
  }

  void LoadScenes(const std::vector<json>& scenes) {
    json build = json::array();
    for (size_t i = 0; i < scenes.size(); ++i) {
      const std::string file = "scenes/s" + std::to_string(i) + ".json";
      dir_.Write(file, scenes[i].dump(1));
      build.push_back(file);
    }
    dir_.Write("build.json", json{{"scenes", build}}.dump());
    loader_.emplace(dir_.Path(), testing_support::GameRegistry());
    std::string error;
    ASSERT_TRUE(loader_->Open(&error)) << error;
    engine.SetContentSource(&*loader_);
    ASSERT_TRUE(engine.LoadSceneNow(0, &error)) << error;
  }
  void Load(const json& scene) { LoadScenes({scene}); }
  // The shipped game scene in a portrait phone window (540 x 960), past its first frames.
  void LoadShippedGameScene() {
    engine.GetScreen().width = 540;
    engine.GetScreen().height = 960;
    loader_.emplace(std::filesystem::path(DONUT_SOURCE_DIR) / "content", testing_support::GameRegistry());
    std::string error;
    ASSERT_TRUE(loader_->Open(&error)) << error;
    engine.SetContentSource(&*loader_);
    ASSERT_TRUE(engine.LoadSceneNow(1, &error)) << error;
    Frames(2);
  }
  void Reload() {
    std::string error;
    ASSERT_TRUE(engine.LoadSceneNow(0, &error)) << error;
  }

  void Frames(int n, float dt = kFrame) {
    for (int i = 0; i < n; ++i) engine.Frame(dt);
  }
  // Frames until at least `seconds` of scaled time have passed from now.
  void Seconds(float seconds) {
    const double end = engine.GetTime().time + seconds - 1e-6;
    while (engine.GetTime().time < end) engine.Frame(kFrame);
  }
  double Now() { return engine.GetTime().time; }

  engine::GameObject& Object(const std::string& path) { return testing_support::FindObject(engine, path); }
  template <class T>
  T& Get(const std::string& path) {
    return testing_support::FindComponent<T>(engine, path);
  }
  bool Active(const std::string& path) { return Object(path).ActiveSelf(); }
  // A tap on the button (or any UI object) at this path, as a player's.
  void Click(const std::string& path) {
    engine::EventSystem* events = engine::EventSystem::Current();
    ASSERT_NE(events, nullptr);
    ASSERT_NE(events->ClickPath(path), nullptr) << "nothing took the click on " << path;
  }
  engine::Prefs& Prefs() { return engine.GetPrefs(); }

  // A hub kept across loads with a stand-in MAX network, and the ad countdown.
  void AddHub(bool interstitial_ready, bool rewarded_ready) {
    const monetization::test::SceneAds ads = monetization::test::SceneAds::Add(engine);
    hub_ = ads.hub;
    network_ = ads.network;
    network_->interstitial_ready = interstitial_ready;
    network_->rewarded_ready = rewarded_ready;
    network_->banner_loaded = false;
  }

  // Warnings and errors of a channel whose text contains `part`.
  int LinesWith(std::string_view channel, std::string_view part, engine::LogLevel at_least = engine::LogLevel::Warning) const {
    int n = 0;
    for (const auto& l : lines_)
      n += l.channel == channel && l.level >= at_least && l.message.find(part) != std::string::npos;
    return n;
  }
  // The AppMetrica event texts of one analytics type.
  static std::vector<std::string> Events(const std::string& name) {
    std::vector<std::string> out;
    for (const sim::LoggedEvent& e : sim::EventLog::Instance().Find("AppMetrica", "event", name)) out.push_back(e.Text("json"));
    return out;
  }

  testing_support::TempDir dir_;
  std::optional<engine::ContentLoader> loader_;
  engine::Engine engine;
  monetization::AdsManager* hub_ = nullptr;
  monetization::test::FakeNetwork* network_ = nullptr;

 private:
  std::vector<monetization::test::CapturedLine> lines_;
  engine::LogHook previous_log_;
};

}  // namespace game::ui_test
