// The ad countdown: panel and fill, the runner held and released through the gameplay seam (not
// released once the level is complete), the hub's ad at fill 0.7, and the requests it refuses.
#include "tests/monetization/pacing/pacing_test_support.h"

namespace monetization::test {
namespace {

using Calls = std::vector<std::string>;

class AdTimerTest : public PacingTest {
 protected:
  void SetUp() override {
    PacingTest::SetUp();
    max_->interstitial_ready = true;
    max_->rewarded_ready = true;
  }
};

TEST_F(AdTimerTest, CountdownHoldsTheRunnerAndAsksForTheAdAtSevenTenths) {
  timer_->ShowInterstitial([] {}, "LevelComplete");
  EXPECT_TRUE(PanelShown());
  EXPECT_EQ(game_.holds, std::vector<bool>{true});
  EXPECT_FLOAT_EQ(ImageFill(), 0);
  EXPECT_TRUE(timer_->CountingDown());

  // Frame by frame: nothing is asked for while the fill is below 0.7.
  float last_fill = 0;
  while (!timer_->isAdCalled) {
    EXPECT_EQ(max_->Count("ShowInterstitial"), 0);
    EXPECT_TRUE(PanelShown());
    last_fill = timer_->Fill();
    eng_.Frame(kFrame);
    ASSERT_LT(Now(), 2.0);
  }
  EXPECT_LT(last_fill, AdTimer::kAdCallFill);
  EXPECT_GE(timer_->Fill(), AdTimer::kAdCallFill);
  EXPECT_FLOAT_EQ(ImageFill(), timer_->Fill());
  EXPECT_FALSE(PanelShown());
  EXPECT_EQ(game_.holds, (std::vector<bool>{true, false}));
  EXPECT_EQ(max_->Count("ShowInterstitial"), 1);
  EXPECT_EQ(AnalyticsManager::PlacementName(), "LevelComplete");

  // The fill runs on to the end of its second; nothing more happens.
  Frames(90, kFrame);
  EXPECT_FLOAT_EQ(timer_->Fill(), 1);
  EXPECT_FALSE(timer_->CountingDown());
  EXPECT_EQ(max_->Count("ShowInterstitial"), 1);
  EXPECT_EQ(game_.holds.size(), 2u);
}

TEST_F(AdTimerTest, TheRunnerIsReleasedOnlyWhileTheLevelGoesOn) {
  const struct {
    const char* name;
    int form;  // 0: interstitial holding the runner, 1: interstitial alone, 2: rewarded
    bool completed_during_countdown;
    std::vector<bool> runner;
    Calls max_calls;
  } cases[] = {
      {"interstitial, level goes on", 0, false, {true, false}, {"ShowInterstitial"}},
      {"interstitial, level completed meanwhile", 0, true, {true}, {"ShowInterstitial"}},
      {"interstitial without the runner", 1, false, {}, {"ShowInterstitial"}},
      {"interstitial without the runner, level completed", 1, true, {}, {"ShowInterstitial"}},
      {"rewarded, level goes on", 2, false, {true, false}, {"ShowRewardedAd"}},
      {"rewarded, level completed meanwhile", 2, true, {true}, {"ShowRewardedAd"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Frames(150, kFrame);  // past the previous case's pacing
    hub_->ResetInterstitialTime();
    game_.holds.clear();
    max_->calls.clear();
    game_.level_complete = false;
    switch (c.form) {
      case 0: timer_->ShowInterstitial([] {}, c.name); break;
      case 1: timer_->ShowInterstitial(c.name); break;
      default: timer_->ShowRewarded([] {}, c.name); break;
    }
    Frames(5, kFrame);
    game_.level_complete = c.completed_during_countdown;
    EXPECT_GT(FramesUntilAdCall(), 0);
    EXPECT_EQ(game_.holds, c.runner);
    EXPECT_EQ(max_->calls, c.max_calls);
    EXPECT_FALSE(PanelShown());
  }
}

TEST_F(AdTimerTest, RequestsThatStartNoCountdown) {
  const struct {
    const char* name;
    std::function<void()> arrange;
    int form;  // as above
  } cases[] = {
      {"interstitial with ads removed", [this] { Store().SetInt("RemoveAds", 1); }, 0},
      {"interstitial alone with ads removed", [this] { Store().SetInt("RemoveAds", 1); }, 1},
      {"no interstitial loaded", [this] { max_->interstitial_ready = false; }, 0},
      {"interstitial timer not run out", [this] { hub_->ExtendInterstitialTime(); }, 0},
      {"no rewarded video loaded", [this] { max_->rewarded_ready = false; }, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Store().SetInt("RemoveAds", 0);
    max_->interstitial_ready = max_->rewarded_ready = true;
    hub_->ResetInterstitialTime();
    game_.holds.clear();
    max_->calls.clear();
    c.arrange();
    switch (c.form) {
      case 0: timer_->ShowInterstitial([] {}, c.name); break;
      case 1: timer_->ShowInterstitial(c.name); break;
      default: timer_->ShowRewarded([] {}, c.name); break;
    }
    Frames(90, kFrame);
    EXPECT_FALSE(timer_->CountingDown());
    EXPECT_FALSE(PanelShown());
    EXPECT_TRUE(game_.holds.empty());
    EXPECT_TRUE(max_->calls.empty());  // availability checks start no load either
  }
}

TEST_F(AdTimerTest, RewardedCountdownRunsOnWithAdsRemovedAndPaysTheCallerOnce) {
  Store().SetInt("RemoveAds", 1);
  int paid = 0;
  timer_->ShowRewarded([&] { ++paid; }, "GamePlay_Wings");
  EXPECT_GT(FramesUntilAdCall(), 0);
  ASSERT_EQ(max_->Count("ShowRewardedAd"), 1);
  EXPECT_EQ(paid, 0);  // only when the network grants the reward
  hub_->InvokeReward();
  hub_->InvokeReward();
  EXPECT_EQ(paid, 1);
}

// The dropped request leaves the running countdown's ad, placement and reward as they were.
TEST_F(AdTimerTest, ARequestDuringACountdownIsDropped) {
  timer_->ShowInterstitial([] {}, "first");
  Frames(10, kFrame);
  bool second_paid = false;
  timer_->ShowRewarded([&] { second_paid = true; }, "second");
  FramesUntilAdCall();
  Frames(120, kFrame);
  EXPECT_EQ(max_->calls, Calls{"ShowInterstitial"});
  EXPECT_EQ(AnalyticsManager::PlacementName(), "first");
  EXPECT_EQ(game_.holds, (std::vector<bool>{true, false}));
  hub_->InvokeReward();
  EXPECT_FALSE(second_paid);
}

TEST_F(AdTimerTest, AnInterstitialAskedDuringARewardedCountdownLeavesTheRewardToPay) {
  int paid = 0;
  timer_->ShowRewarded([&] { ++paid; }, "GamePlay_Wings");
  Frames(10, kFrame);
  timer_->ShowInterstitial("LevelComplete");
  FramesUntilAdCall();
  EXPECT_EQ(max_->calls, Calls{"ShowRewardedAd"});
  EXPECT_EQ(AnalyticsManager::PlacementName(), "GamePlay_Wings");
  hub_->InvokeReward();
  EXPECT_EQ(paid, 1);
}

TEST_F(AdTimerTest, CountdownFollowsScaledTime) {
  timer_->ShowInterstitial([] {}, "LevelComplete");
  eng_.GetTime().time_scale = 0;
  Frames(300, kFrame);
  EXPECT_FALSE(timer_->isAdCalled);
  EXPECT_TRUE(PanelShown());
  eng_.GetTime().time_scale = 1;
  EXPECT_GT(FramesUntilAdCall(), 0);
  EXPECT_LT(FramesUntilAdCall(), 120);
}

TEST_F(AdTimerTest, SurvivesSceneLoadsAndADuplicateGivesWay) {
  eng_.LoadScene(1);
  Frames(2, kFrame);
  EXPECT_EQ(AdTimer::Instance(), timer_);
  EXPECT_NE(timer_->Panel.Get(), nullptr);  // its panel came along

  // The countdown started before a load finishes after it: the level flow's restarts reload the
  // scene right after asking for the ad.
  timer_->ShowInterstitial("InGame_Restart");
  eng_.LoadScene(0);  // brings a second AdTimer
  EXPECT_GT(FramesUntilAdCall(), 0);
  EXPECT_EQ(max_->Count("ShowInterstitial"), 1);
  EXPECT_EQ(AdTimer::Instance(), timer_);
  EXPECT_EQ(eng_.FindObjectsOfType<AdTimer>(true).size(), 1u);
}

}  // namespace
}  // namespace monetization::test
