// The fail screen on a loaded scene with a real hub: the five-second countdown bar and its end
// (nothing happens, both buttons stay), revive by a granted video continuing the same load, no
// revive without the grant, and retry reporting and reloading.
#include <gtest/gtest.h>

#include "results_scene.h"

namespace game::results_test {
namespace {

class FailScreenTest : public ResultsSceneTest {
 protected:
  void FailFirstLevel() {
    WithRunner();
    LoadWithHub();
    Touch();
    Manager().LvlFail("Hurdle");
    Frames(1);
  }
  float BarFill() { return Object("UI/Fail/Bar").GetComponent<engine::Image>()->FillAmount(); }
  // The failure stopped the runner; a revive starts it again.
  bool Revived() { return !Runner().TempStop; }
};

TEST_F(FailScreenTest, CountdownEmptiesTheBarOverFiveSecondsAndLeavesBothButtons) {
  FailFirstLevel();
  EXPECT_TRUE(Active(kFail));
  EXPECT_TRUE(Fail().routine.Running());
  const struct {
    float at;
    float fill;
  } rows[] = {{1.0f, 0.8f}, {2.5f, 0.5f}, {4.0f, 0.2f}};
  float elapsed = 1.0f / 60;  // the frame that showed the screen
  for (const auto& row : rows) {
    Seconds(row.at - elapsed);
    elapsed = row.at;
    EXPECT_NEAR(BarFill(), row.fill, 0.02f) << "at " << row.at << " s";
  }
  Seconds(1.5f);
  EXPECT_EQ(BarFill(), 0.0f);
  EXPECT_FALSE(Fail().routine.Running());
  EXPECT_TRUE(Active(kFail));
  EXPECT_TRUE(Button("UI/Fail/Revive").interactable);
  EXPECT_TRUE(Button("UI/Fail/Retry").interactable);
  EXPECT_FALSE(Revived());
}

TEST_F(FailScreenTest, ReviveByGrantedVideoContinuesTheSameLoad) {
  FailFirstLevel();
  Seconds(6);  // also after the countdown has run out
  Click("UI/Fail/Revive");
  EXPECT_EQ(network_->Count("ShowRewardedAd"), 1);
  EXPECT_EQ(monetization::AnalyticsManager::PlacementName(), "LevelFail_Revive");
  EXPECT_FALSE(Revived());
  EXPECT_TRUE(Active(kFail));
  GrantReward();
  EXPECT_TRUE(Revived());
  EXPECT_FALSE(Active(kFail));
  EXPECT_TRUE(Active("UI/Play"));
  // Same load: the stored counters did not move and no restart was reported.
  EXPECT_EQ(GameData::LevelNo(), 0);
  for (const std::string& e : Events("GameData")) EXPECT_EQ(e.find("Restart"), std::string::npos) << e;
}

TEST_F(FailScreenTest, ReshownScreenStartsItsCountdownAgain) {
  FailFirstLevel();
  Seconds(3);
  Fail().Skip();
  Manager().LvlFail("RampFall");
  Frames(1);
  EXPECT_GT(BarFill(), 0.95f);
}

TEST_F(FailScreenTest, RetryReportsTheFailedLevelAndReloads) {
  FailFirstLevel();
  Click("UI/Fail/Retry");
  EXPECT_EQ(Events("GameData").back(), R"({"LVL_1":"Restart"})");
  Frames(1);
  EXPECT_FALSE(Active(kFail));
  EXPECT_TRUE(Active("UI/Menu"));
  EXPECT_FALSE(Revived());
  EXPECT_EQ(GameData::LevelNo(), 0);  // the same level again
}

}  // namespace
}  // namespace game::results_test
