// The level-complete payouts on a loaded scene with a real hub: the plain claim, the needle's
// multiplier after a granted rewarded video (and nothing without the grant), one payout per
// showing, the reload 3 s later with its analytics, and the stored balance.
#include <gtest/gtest.h>

#include "results_scene.h"

namespace game::results_test {
namespace {

using Payout = ResultsSceneTest;

TEST_F(Payout, PlainClaimPaysTheLevelCashOnceThenReloadsTheNextLevel) {
  LoadWithHub();
  Prefs().SetInt("Coins", 50);
  CompleteFirstLevel();
  EXPECT_EQ(Fixed().PriceAmount(), 100);
  EXPECT_EQ(TextOf("UI/Complete/Fixed"), "500");
  EXPECT_TRUE(Button("UI/Complete/Plain").interactable);

  Click("UI/Complete/Plain");
  EXPECT_EQ(Coins(), 150);
  EXPECT_FALSE(Button("UI/Complete/Plain").interactable);
  EXPECT_FALSE(Button("UI/Complete/Video").interactable);
  Click("UI/Complete/Plain");  // switched off: a second tap pays nothing
  Fixed().NormalReward();      // nor does a second call of the operation
  EXPECT_EQ(Coins(), 150);

  Seconds(2.9f);
  EXPECT_TRUE(Events("GameData").size() == 2u) << "Start and Complete only before the reload";
  Seconds(0.2f);
  Frames(1);
  const std::vector<std::string> data = Events("GameData");
  ASSERT_FALSE(data.empty());
  EXPECT_EQ(data.back(), R"({"LVL_1":"Complete_Next"})");
  // The reload set up the stored next level with fresh screens.
  EXPECT_TRUE(Active("UI/Menu"));
  EXPECT_FALSE(Active(kComplete));
  EXPECT_TRUE(Level(1).Owner().ActiveSelf());
  EXPECT_EQ(Coins(), 150);
}

TEST_F(Payout, NeedleMultiplierIsPaidOnlyWhenTheVideoIsRewarded) {
  LoadWithHub();
  CompleteFirstLevel();
  Seconds(1.0f);  // the needle sweeps from -1: after about 1 s it is near the centre
  Click("UI/Complete/Video");
  EXPECT_EQ(network_->Count("ShowRewardedAd"), 1);
  EXPECT_EQ(monetization::AnalyticsManager::PlacementName(), "LevelComplete_Multiply");
  EXPECT_EQ(Needle().dir(), 0);
  const float frozen = Object("UI/Complete/Bar/Needle").Xform().LocalPosition().x;
  const int32_t shown = Needle().multiply;
  EXPECT_EQ(TextOf("UI/Complete/Multiple"), "X" + std::to_string(shown));
  Seconds(1.0f);
  EXPECT_EQ(Object("UI/Complete/Bar/Needle").Xform().LocalPosition().x, frozen);
  EXPECT_EQ(Coins(), 0);  // nothing before the grant

  GrantReward();
  EXPECT_EQ(Coins(), 100 * shown);
  EXPECT_FALSE(Button("UI/Complete/Video").interactable);
  EXPECT_FALSE(Button("UI/Complete/Plain").interactable);
  EXPECT_EQ(Events("GameData").back(), R"({"LVL_1":"MultiReward"})");
  Seconds(2.5f);  // the cancelled resume never restarts the needle
  EXPECT_EQ(Needle().dir(), 0);
  Needle().Rewarded();  // a duplicate reward pays nothing more
  EXPECT_EQ(Coins(), 100 * shown);
  Seconds(1.0f);
  EXPECT_FALSE(Active(kComplete));  // reloaded
  EXPECT_EQ(Coins(), 100 * shown);
}

TEST_F(Payout, VideoClosedWithoutRewardPaysNothingAndTheNeedleResumesForward) {
  LoadWithHub();
  CompleteFirstLevel();
  Seconds(1.5f);  // past the centre: value about 0.5
  Click("UI/Complete/Video");
  const float frozen = Needle().value();
  Seconds(2.9f);
  EXPECT_EQ(Needle().value(), frozen);
  Seconds(0.2f);
  EXPECT_EQ(Needle().dir(), 1);
  EXPECT_GT(Needle().value(), frozen);
  EXPECT_EQ(Coins(), 0);
  EXPECT_TRUE(Button("UI/Complete/Video").interactable);
  EXPECT_TRUE(Button("UI/Complete/Plain").interactable);
  EXPECT_TRUE(Active(kComplete));
}

TEST_F(Payout, RewardArrivingAfterTheResumePaysTheZoneUnderTheNeedleThen) {
  LoadWithHub();
  CompleteFirstLevel();
  Click("UI/Complete/Video");  // frozen at the outer edge (x2)
  EXPECT_EQ(Needle().multiply, 2);
  Seconds(3.0f + 1.0f);  // resumed, then about 1 s of sweep: the centre zone
  const int32_t now = Needle().multiply;
  EXPECT_EQ(now, 4);
  GrantReward();
  EXPECT_EQ(Coins(), 100 * now);
}

TEST_F(Payout, LateRewardAfterThePlainClaimPaysNothingMore) {
  LoadWithHub();
  CompleteFirstLevel();
  Click("UI/Complete/Video");
  Click("UI/Complete/Plain");
  EXPECT_EQ(Coins(), 100);
  GrantReward();
  EXPECT_EQ(Coins(), 100);
}

TEST_F(Payout, ZeroLevelCashPaysNothingAndShowsZero) {
  scene["objects"][1]["children"][0]["components"][0]["RewardedCash"] = 0;
  LoadWithHub();
  CompleteFirstLevel();
  EXPECT_EQ(TextOf("UI/Complete/Fixed"), "0");
  EXPECT_EQ(TextOf("UI/Complete/Amount"), "+0");
  Click("UI/Complete/Video");
  GrantReward();
  EXPECT_EQ(Coins(), 0);
}

TEST_F(Payout, FixedMultiplierVideoPaysBaseTimesMultiplyAndReloads) {
  LoadWithHub();
  Prefs().SetInt("Coins", 7);
  CompleteFirstLevel();
  Fixed().Rewarded();  // the reward event of a fixed-multiplier button
  EXPECT_EQ(Coins(), 7 + 500);
  Fixed().Rewarded();
  EXPECT_EQ(Coins(), 7 + 500);
  Seconds(3.1f);
  EXPECT_EQ(Events("GameData").back(), R"({"LVL_1":"Complete_Next"})");
  EXPECT_FALSE(Active(kComplete));
}

TEST_F(Payout, HugeLevelCashSaturatesInsteadOfWrappingNegative) {
  scene["objects"][1]["children"][0]["components"][0]["RewardedCash"] = 1'000'000'000;
  LoadWithHub();
  CompleteFirstLevel();
  Fixed().Rewarded();
  EXPECT_EQ(Coins(), 2'147'483'647);
}

}  // namespace
}  // namespace game::results_test
