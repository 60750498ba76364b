// Features as the shipped game scene offers them: the level-complete buttons say what each pays,
// and the calendar's cards show which day a claim pays now.
#include <gtest/gtest.h>

#include <filesystem>

#include "game/core/game_manager.h"
#include "game/results/multi_reward_on_video.h"
#include "platform/engine/wall_clock.h"
#include "tests/game/ui/ui_scene.h"

namespace game::ui_test {
namespace {

class ShippedFeaturesTest : public UiSceneTest {
 protected:
  void LoadGameScene() {
    engine.GetScreen().width = 540;
    engine.GetScreen().height = 960;
    loader_.emplace(std::filesystem::path(DONUT_SOURCE_DIR) / "content", testing_support::GameRegistry());
    std::string error;
    ASSERT_TRUE(loader_->Open(&error)) << error;
    engine.SetContentSource(&*loader_);
    ASSERT_TRUE(engine.LoadSceneNow(1, &error)) << error;
    Frames(2);
  }
  std::string TextOf(const std::string& path) { return Get<engine::Text>(path).text; }
  bool Shown(const std::string& path) { return Object(path).ActiveInHierarchy(); }
};

TEST_F(ShippedFeaturesTest, TheLevelCompleteButtonsSayWhatEachPays) {
  LoadGameScene();
  GameManager::Instance()->LvlComplete();  // level 1 pays 100
  const std::string screen = "Canvas/LevelComplete";
  auto& needle = Get<MultiRewardOnVideo>(screen);
  for (int frame = 0; frame < 90; ++frame) {
    Frames(1);
    SCOPED_TRACE(frame);
    const std::string offer = std::to_string(100 * needle.multiply);
    EXPECT_EQ(TextOf(screen + "/Amount"), "+" + offer);
    EXPECT_EQ(TextOf(screen + "/Video/Label"), "Watch video: claim +" + offer);
    EXPECT_EQ(TextOf(screen + "/Plain/Label"), "No thanks, claim +100");
  }
  Click(screen + "/Plain");
  Frames(1);
  EXPECT_EQ(Prefs().GetInt("Coins", 0), 100) << "the plain button pays what it says";
}

TEST_F(ShippedFeaturesTest, TheCalendarsCardsShowWhichDayAClaimPaysNow) {
  // Two days claimed, the last one yesterday.
  Prefs().SetInt("Day1_collected", 1);
  Prefs().SetInt("Day2_collected", 1);
  Prefs().SetInt("CollectedRewards", 2);
  Prefs().SetInt("CollectionDay", 23);
  Prefs().SetInt("CollectionMonth", 12);
  Prefs().SetInt("CollectionYear", 2026);
  engine.GetDevice().clock.Set({2026, 12, 24, 9, 30, 0}, 0);
  LoadGameScene();
  const std::string panel = "Canvas/MainMenu/Rewards/Daily";
  Click("Canvas/MainMenu/Rewards/Buttons/Daily");
  Seconds(0.5f);
  ASSERT_TRUE(Shown(panel));
  for (int i = 0; i < 7; ++i) {
    SCOPED_TRACE(i);
    const std::string card = panel + "/Day" + std::to_string(i + 1);
    EXPECT_EQ(Shown(card + "/Collected"), i < 2);
    EXPECT_EQ(Shown(card + "/Lock"), i != 2) << "only the third card is today's";
  }
  Click(panel + "/Claim");
  Frames(1);
  EXPECT_EQ(Prefs().GetInt("Coins", 0), 200) << "the shipped third day";
  EXPECT_TRUE(Shown(panel + "/Day3/Collected"));
  EXPECT_TRUE(Shown(panel + "/Day3/Lock"));
}

}  // namespace
}  // namespace game::ui_test
