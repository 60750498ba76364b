// The pacing tests' scene: the shipped ad countdown template, a rewarded-video button adapter whose
// reward calls a counter, and the first-touch guard, loaded by the real content loader next to a hub
// (created in code, with stand-in networks). The runner is played by a test double of the gameplay
// seam that records every stop and release.
#pragma once
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "monetization/analytics/analytics_manager.h"
#include "monetization/hub/register_hub.h"
#include "monetization/pacing/ad_timer.h"
#include "monetization/pacing/gameplay.h"
#include "monetization/pacing/avoid_app_open.h"
#include "monetization/pacing/register_pacing.h"
#include "monetization/pacing/rewarded_ad_adapter.h"
#include "platform/engine/content_loader.h"
#include "platform/engine/registry.h"
#include "platform/engine/ui_graphic.h"
#include "platform/register.h"
#include "support/temp_dir.h"
#include "tests/monetization/hub/hub_test_support.h"

namespace monetization::test {

// What a rewarded button's reward does in these scenes: count.
class RewardCounter final : public engine::Component {
 public:
  int count = 0;
  void Add() { ++count; }
};

// The game as the countdown sees it: records each hold and release, and says whether the level
// is complete.
class RecordingGameplay final : public Gameplay {
 public:
  void HoldRunner(bool held) override { holds.push_back(held); }
  bool LevelComplete() const override { return level_complete; }
  std::vector<bool> holds;  // true: stopped, false: released
  bool level_complete = false;
};

class PacingTest : public HubTest {
 protected:
  void SetUp() override {
    HubTest::SetUp();
    AvoidAppOpen::flag = true;
    platform::RegisterPlatformComponents(registry_);
    RegisterHubComponents(registry_);
    RegisterPacingComponents(registry_);
    registry_.Component<RewardCounter>("RewardCounter").Method("Add", &RewardCounter::Add);

    dir_.Write("build.json", R"({"scenes": ["scenes/game.json", "scenes/next.json"]})");
    dir_.Write("templates/monetization/ad_timer.json", ReadSourceFile("content/templates/monetization/ad_timer.json"));
    dir_.Write("scenes/game.json", R"({"objects": [
      {"template": "templates/monetization/ad_timer", "name": "AdTimer"},
      {"name": "Counter", "components": [{"type": "RewardCounter"}]},
      {"name": "MagnetButton", "components": [{"type": "RewardedAdAdapter", "PlacementName": "GamePlay_Magnet",
        "OnRewardComplete": [{"target": {"ref": "Counter"}, "component": "RewardCounter", "method": "Add"}]}]},
      {"name": "FirstTouch", "components": [{"type": "AvoidAppOpen"}]}
    ]})");
    dir_.Write("scenes/next.json", R"({"objects": [
      {"name": "FirstTouch", "components": [{"type": "AvoidAppOpen"}]}
    ]})");
    loader_.emplace(dir_.Path(), registry_);
    std::string error;
    ASSERT_TRUE(loader_->Open(&error)) << error;
    eng_.SetContentSource(&*loader_);

    MakeHub();
    ASSERT_TRUE(eng_.LoadSceneNow(0, &error)) << error;
    timer_ = AdTimer::Instance();
    ASSERT_NE(timer_, nullptr);

    SetGameplay(&game_);
    Frames(1, kFrame);
  }
  void TearDown() override {
    SetGameplay(nullptr);
    AvoidAppOpen::flag = true;
    HubTest::TearDown();
  }

  static std::string ReadSourceFile(const std::string& relative) {
    std::ifstream in(std::filesystem::path(DONUT_SOURCE_DIR) / relative, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  bool PanelShown() const { return timer_->Panel && timer_->Panel->ActiveSelf(); }
  float ImageFill() const { return timer_->FillImg ? timer_->FillImg->FillAmount() : -1; }
  // Frames until the countdown has asked for its ad (at most 2 s).
  int FramesUntilAdCall() {
    int n = 0;
    while (!timer_->isAdCalled && n < 120) {
      eng_.Frame(kFrame);
      ++n;
    }
    return n;
  }

  static constexpr float kFrame = 1.0f / 60.0f;
  engine::ComponentRegistry registry_;
  testing_support::TempDir dir_;
  std::optional<engine::ContentLoader> loader_;
  AdTimer* timer_ = nullptr;
  RecordingGameplay game_;
};

}  // namespace monetization::test
