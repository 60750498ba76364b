// The game's ad wiring with the real runner and level flow: the level flow's banner and interstitial
// calls reach the hub and the ad countdown, and the countdown holds the running runner and lets it
// go again, unless the level has been completed meanwhile.
#include "monetization/analytics/analytics_manager.h"
#include "monetization/pacing/ad_timer.h"
#include "tests/game/runner/runner_scene.h"
#include "tests/monetization/hub/hub_test_support.h"

namespace game::runner_test {
namespace {

class AdWiring : public RunnerSceneTest {
 protected:
  AdWiring() { monetization::test::FreshRemoteAndConnectivity(); }
  ~AdWiring() override { monetization::MethodInvoker::Clear(); }

  // A hub with a network that has an interstitial ready (no banner yet), and the ad countdown,
  // both kept across loads.
  void LoadWithAds() {
    Load();
    const monetization::test::SceneAds ads = monetization::test::SceneAds::Add(engine);
    hub_ = ads.hub;
    network_ = ads.network;
    timer_ = ads.timer;
    network_->banner_loaded = false;
    Frames(1);
  }
  // Frames until the countdown has asked for its ad (at most 2 s).
  void UntilAdCall() {
    for (int i = 0; i < 100 && !timer_->isAdCalled; ++i) Frames(1);
    ASSERT_TRUE(timer_->isAdCalled);
  }

  monetization::AdsManager* hub_ = nullptr;
  monetization::test::FakeNetwork* network_ = nullptr;
  monetization::AdTimer* timer_ = nullptr;
};

// Parameter: the level is completed while the countdown runs.
class AdCountdownRunner : public AdWiring, public testing::WithParamInterface<bool> {};

TEST_P(AdCountdownRunner, HoldsTheRunnerAndReleasesItUnlessTheLevelIsComplete) {
  const bool completed = GetParam();
  LoadWithAds();
  PressAndStart();
  Frames(5);
  timer_->ShowInterstitial([] {}, "LevelComplete");
  Frames(1);
  const glm::vec3 held = RunnerPosition();
  EXPECT_TRUE(Runner().TempStop);
  Frames(5);
  EXPECT_EQ(RunnerPosition(), held);
  if (completed) GameManager::Instance()->isLevelComplete = true;
  UntilAdCall();
  EXPECT_EQ(network_->Count("ShowInterstitial"), 1);
  EXPECT_EQ(Runner().TempStop, completed);
  Seconds(0.5f);
  if (completed) {
    EXPECT_EQ(RunnerPosition(), held);
  } else {
    EXPECT_GT(RunnerPosition().z, held.z + 1);
  }
}

INSTANTIATE_TEST_SUITE_P(LevelState, AdCountdownRunner, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& row) {
                           return std::string(row.param ? "CompletedMeanwhile" : "GoesOn");
                         });

TEST_F(AdWiring, LevelFlowCallsReachTheHubAndTheCountdown) {
  LoadWithAds();
  network_->banner_loaded = true;
  PressAndStart();  // the run's start asks for the banner
  EXPECT_TRUE(hub_->BannerStatus());
  EXPECT_EQ(network_->Count("ShowBanner"), 1);

  // The restart's interstitial: the countdown, kept across the reload, shows it.
  GameManager::Instance()->RestartGame();
  EXPECT_TRUE(timer_->CountingDown());
  UntilAdCall();
  EXPECT_EQ(network_->Count("ShowInterstitial"), 1);
  EXPECT_EQ(monetization::AnalyticsManager::PlacementName(), "InGame_Restart");
}

}  // namespace
}  // namespace game::runner_test
