// The next-unlock widget of the complete screen: the entry of the stored visible id, its icons and
// pop-up object, the fill over 2 s with its truncated percentage, the pop-up only for a fill of
// exactly 1, the logo when there is no entry, and the bar carrying on across levels and reloads.
#include <gtest/gtest.h>

#include "results_scene.h"

namespace game::results_test {
namespace {

class NextUnlockTest : public ResultsSceneTest {
 protected:
  void ShowFor(int visible_id) {
    LoadWithHub();
    GameData::SetVisibleLevelId(visible_id);
    Object(kComplete).SetActive(true);
    Frames(1);  // the widget looks its entry up a frame after it is shown
  }
  float Fill() { return Object("UI/Complete/Unlock/Main").GetComponent<engine::Image>()->FillAmount(); }
  std::string PercentText() { return TextOf("UI/Complete/Unlock/Percent"); }
  static constexpr const char* kWidget = "UI/Complete/Unlock";
};

struct FillRow {
  int visible_id;
  float end_fill;
  std::string end_percent;
  bool pops;
};

TEST_F(NextUnlockTest, FillRunsFromTheEntrysStartToItsEndInTwoSeconds) {
  const FillRow rows[] = {
      {1, 0.5f, "50%", false},
      {2, 1.0f, "100%", true},
      {3, 0.999f, "99%", false},
      {4, 0.995f, "99%", false},  // truncated, not rounded
  };
  for (const FillRow& row : rows) {
    SCOPED_TRACE("visible id " + std::to_string(row.visible_id));
    ShowFor(row.visible_id);
    const NextUnlockAdapter entry = Unlock().Next_Unlock[static_cast<size_t>(row.visible_id)];
    EXPECT_FALSE(Active("UI/Logo"));
    EXPECT_FALSE(Active("UI/Complete/Unlock/PopUp"));
    const float step = (entry.MinMax.y - entry.MinMax.x) / 120;  // one frame of the 2 s fill
    EXPECT_GE(Fill(), entry.MinMax.x);
    EXPECT_LE(Fill(), entry.MinMax.x + step + 1e-4f);
    Seconds(1.0f);
    EXPECT_NEAR(Fill(), (entry.MinMax.x + entry.MinMax.y) / 2, 2 * step + 1e-4f);
    Seconds(1.05f);
    EXPECT_FLOAT_EQ(Fill(), row.end_fill);
    EXPECT_EQ(PercentText(), row.end_percent);
    EXPECT_EQ(Active("UI/Complete/Unlock/PopUp"), row.pops);
    Seconds(1.1f);
    EXPECT_EQ(Active("UI/Complete/Unlock/Percent"), !row.pops);  // hidden 1 s after the pop-up
    Seconds(3.0f);
    EXPECT_EQ(Active("UI/Complete/Unlock/PopUp"), row.pops);
    engine.LoadSceneNow(0, nullptr);
  }
}

TEST_F(NextUnlockTest, IconsAndThePopUpObjectFollowTheEntrysKind) {
  ShowFor(3);  // a donut entry
  for (const char* icon : {"BG", "Main", "PopUp/Icon"})
    EXPECT_EQ(Object(std::string(kWidget) + "/" + icon).GetComponent<engine::Image>()->sprite, "donut") << icon;
  engine::GameObject& donut = Object(std::string(kWidget) + "/PopUp/Holder/DonutObj");
  EXPECT_TRUE(donut.ActiveSelf());
  EXPECT_FALSE(Object(std::string(kWidget) + "/CupObj").ActiveSelf());
}

TEST_F(NextUnlockTest, PopUpObjectKeepsItsWorldPlacement) {
  ShowFor(3);  // a donut entry; the screen is laid out once the frame has ended
  Frames(2);
  engine::GameObject& cup = Object(std::string(kWidget) + "/CupObj");
  const glm::vec3 before = cup.Xform().Position();
  ASSERT_TRUE(Unlock().Anim({fillBarType::CupCake, {0, 0.5f}}));
  EXPECT_EQ(cup.Xform().Parent(), &Object(std::string(kWidget) + "/PopUp/Holder").Xform());
  EXPECT_TRUE(cup.ActiveSelf());
  const glm::vec3 after = cup.Xform().Position();
  EXPECT_NEAR(after.x, before.x, 1e-3);
  EXPECT_NEAR(after.y, before.y, 1e-3);
  EXPECT_NEAR(after.z, before.z, 1e-3);
}

TEST_F(NextUnlockTest, NoEntryOrNoDataForTheKindShowsTheLogoInstead) {
  for (int visible_id : {5, 6, 40}) {
    SCOPED_TRACE("visible id " + std::to_string(visible_id));
    ShowFor(visible_id);
    EXPECT_TRUE(Active("UI/Logo"));
    EXPECT_FALSE(Active(kWidget));
    Seconds(2.5f);
    EXPECT_FALSE(Object("UI/Complete/Unlock/PopUp").ActiveInHierarchy());
    engine.LoadSceneNow(0, nullptr);
  }
}

TEST_F(NextUnlockTest, BarCarriesOnFromOneLevelToTheNextAcrossTheReload) {
  LoadWithHub();
  CompleteFirstLevel();  // visible id 1 (counted once the level flow has moved on): 0 -> 0.5
  Seconds(2.1f);
  EXPECT_EQ(PercentText(), "50%");
  Click("UI/Complete/Plain");
  Seconds(3.1f);  // reloaded onto the second level
  ASSERT_FALSE(Active(kComplete));
  EXPECT_EQ(GameData::VisibleLevelId(), 1);

  Touch();
  Manager().LvlComplete();  // visible id 2: starts where the first level left the bar
  Frames(1);
  EXPECT_NEAR(Fill(), 0.5f, 0.01f);
  Seconds(2.1f);
  EXPECT_FLOAT_EQ(Fill(), 1.0f);
  EXPECT_TRUE(Active("UI/Complete/Unlock/PopUp"));
  Click("UI/Complete/Plain");
  EXPECT_EQ(Coins(), 100 + 110);  // the second level's cash on top of the first's
}

}  // namespace
}  // namespace game::results_test
