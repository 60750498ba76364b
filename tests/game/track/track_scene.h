// The track pickups' world for their tests: the donut line's scene (tests/game/runner/line_scene.h:
// runner, line, managers, loose donuts) with the shipped track and machine templates linked in, the
// real pickup switch installed, and the runner's own magnet instead of the line scene's stand-in.
// Pickups are placed as scene objects ahead on the track (Place) or built by hand on a donut
// (PickupOn). Optional ad set-up: the hub with a fake network and the ad countdown.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "game/track/donut_pickable.h"
#include "game/track/register_track.h"
#include "monetization/hub/ads_manager.h"
#include "monetization/pacing/ad_timer.h"
#include "platform/engine/physics.h"
#include "platform/engine/transform.h"
#include "tests/game/runner/line_scene.h"
#include "tests/monetization/hub/hub_test_support.h"

namespace game::track_test {

using runner_test::json;
using runner_test::kStart;
using runner_test::Ref;
using DT = DonutProperties::DonutType;
using PT = DonutPickable::DonutPickableType;
constexpr ObjectType G = ObjectType::Good;
constexpr ObjectType B = ObjectType::Bad;

class TrackSceneTest : public runner_test::LineSceneTest {
 protected:
  TrackSceneTest() {
    for (json& o : scene["objects"])
      if (o.value("name", "") == "Runner") o["overrides"]["PlayerMovement"]["Magnet"] = Ref("Runner/Magnet");
  }

  // A template instance in the scene at (x, 0, z), before Load.
  void Place(const std::string& tmpl, const std::string& name, float x, float z, json overrides = json::object()) {
    json o = {{"template", tmpl}, {"name", name}, {"position", {x, 0, z}}};
    if (!overrides.empty()) o["overrides"] = std::move(overrides);
    scene["objects"].push_back(std::move(o));
  }
  void SetDifficulty(int difficulty) {
    for (json& o : scene["objects"])
      if (o.value("name", "") == "Levels") o["children"][0]["components"][0]["difficulty"] = difficulty;
  }
  void Load() {
    const std::filesystem::path content = std::filesystem::path(DONUT_SOURCE_DIR) / "content";
    for (const char* shared : {"templates/track", "templates/machines"}) {
      const std::filesystem::path link = dir_.Path() / shared;
      std::filesystem::create_directories(link.parent_path());
      std::filesystem::create_directory_symlink(content / shared, link);
    }
    LoadLine();
  }

  // A pickup built by hand at the donut's place: a small trigger box and the component, set up by
  // `setup` before the engine wakes it (the object is made inactive, then shown).
  DonutPickable& PickupOn(DonutProperties& donut, const std::function<void(DonutPickable&)>& setup) {
    engine::GameObject& o = engine.CreateObject("Pickup");
    o.SetActive(false);
    o.Xform().SetPosition(donut.Xform().Position());
    auto& box = o.AddComponent<engine::BoxCollider>();
    box.is_trigger = true;
    box.size = glm::vec3(0.4f);
    auto& pickup = o.AddComponent<DonutPickable>();
    setup(pickup);
    o.SetActive(true);
    return pickup;
  }

  // The hub with a rewarded video ready (or not) and the ad countdown.
  void AddAds(bool video_ready) {
    engine::GameObject& hub_object = engine.CreateObject("AdsManager");
    hub_ = &hub_object.AddComponent<monetization::AdsManager>();
    network_ = &engine.CreateObject("Max", &hub_object.Xform()).AddComponent<monetization::test::FakeNetwork>();
    network_->rewarded_ready = video_ready;
    hub_->Applovin = network_;
    timer_ = &engine.CreateObject("AdTimer").AddComponent<monetization::AdTimer>();
  }
  // Frames until the countdown has asked for the ad (at most two seconds).
  void UntilAdAsked() {
    for (int i = 0; i < 100 && !timer_->isAdCalled; ++i) Frames(1);
  }

  // The front end of the line's level failures reported so far, as their analytics texts.
  static std::vector<std::string> Failures() {
    std::vector<std::string> out;
    for (const auto& e : sim::EventLog::Instance().Find("AppMetrica", "event", "GameData")) {
      const std::string text = e.Text("json");
      if (text.find("\"Fail\"") != std::string::npos) out.push_back(text);
    }
    return out;
  }

  // Runs until the condition holds, at most `seconds`; true when it held.
  bool RunUntil(const std::function<bool()>& condition, float seconds) {
    for (int i = 0; i < static_cast<int>(seconds / runner_test::kStep); ++i) {
      if (condition()) return true;
      Frames(1);
    }
    return condition();
  }

  monetization::AdsManager* hub_ = nullptr;
  monetization::test::FakeNetwork* network_ = nullptr;
  monetization::AdTimer* timer_ = nullptr;
};

}  // namespace game::track_test
