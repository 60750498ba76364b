// The needle of the video payout: where it is and which zone it reads at a table of times (a
// linear sweep from -1 that bounces at +1), the zone limits themselves in cash and cake mode with
// the cards of cake mode, and the amount texts.
#include <gtest/gtest.h>

#include "results_scene.h"

namespace game::results_test {
namespace {

class NeedleZones : public ResultsSceneTest {
 protected:
  // Shows the complete screen with the needle's sweep: 1 phase unit per second over +-200, in
  // frames of 1/8 s so that the phase moves in exact steps.
  void ShowScreen(bool cakes) {
    scene["objects"][2]["children"][2]["components"][3]["isCakereward"] = cakes;
    LoadWithHub();
    Manager().TempTotalCash = 30;
    Object(kComplete).SetActive(true);
  }
  void Eighths(int n) {
    for (int i = 0; i < n; ++i) engine.Frame(0.125f);
  }
  float NeedleX() { return Object("UI/Complete/Bar/Needle").Xform().LocalPosition().x; }
  std::vector<bool> Cards() {
    return {Active("UI/Complete/Card1"), Active("UI/Complete/Card2"), Active("UI/Complete/Card3")};
  }
};

struct TimeRow {
  int frames;       // frames of 1/8 s since the screen was shown
  float needle_x;   // expected local x
  int32_t cash;     // multiplier in cash mode
};

TEST_F(NeedleZones, SweepReadsTheZoneUnderTheNeedleAtEachTime) {
  ShowScreen(false);
  const TimeRow rows[] = {
      {1, -175, 2}, {3, -125, 3}, {5, -75, 3}, {7, -25, 4}, {8, 0, 4}, {9, 25, 4},
      {11, 75, 3},  {15, 175, 2}, {16, 200, 2},
      {17, 175, 2},  // bounced at +1: sweeping back
      {23, 25, 4},  {25, -25, 4}, {29, -125, 3}, {32, -200, 2},
      {33, -175, 2},  // bounced at -1
  };
  int done = 0;
  for (const TimeRow& row : rows) {
    Eighths(row.frames - done);
    done = row.frames;
    SCOPED_TRACE("after " + std::to_string(row.frames) + " eighths");
    EXPECT_NEAR(NeedleX(), row.needle_x, 1e-3) << "phase " << Needle().value() << " dir " << Needle().dir();
    EXPECT_EQ(Needle().multiply, row.cash);
    EXPECT_EQ(TextOf("UI/Complete/Multiple"), "X" + std::to_string(row.cash));
    EXPECT_EQ(TextOf("UI/Complete/Amount"), "+" + std::to_string(30 * row.cash));
  }
}

struct ZoneRow {
  float x;
  int32_t cash;
  int32_t cakes;
  std::vector<bool> cards;  // card1, card2, card3 in cake mode
};

class NeedleLimits : public NeedleZones, public testing::WithParamInterface<bool> {};

TEST_P(NeedleLimits, ZoneLimitsAreStrictAtFiftyAndOneHundredFifty) {
  const bool cakes = GetParam();
  ShowScreen(cakes);
  const ZoneRow rows[] = {
      {0, 4, 8, {false, false, true}},      {49.9f, 4, 8, {false, false, true}},
      {-49.9f, 4, 8, {false, false, true}}, {50, 3, 4, {false, true, false}},
      {-50, 3, 4, {false, true, false}},    {149.9f, 3, 4, {false, true, false}},
      {150, 2, 2, {true, false, false}},    {-150, 2, 2, {true, false, false}},
      {400, 2, 2, {true, false, false}},
  };
  // A one-key curve reads its value everywhere, so the needle sits exactly at Distance.
  Needle().Behavior = engine::AnimationCurve({{0, 1, 0, 0}});
  for (const ZoneRow& row : rows) {
    SCOPED_TRACE("x " + std::to_string(row.x));
    Needle().Distance = row.x;
    Eighths(1);
    EXPECT_EQ(NeedleX(), row.x);
    EXPECT_EQ(Needle().multiply, cakes ? row.cakes : row.cash);
    if (cakes) {
      EXPECT_EQ(Cards(), row.cards);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, NeedleLimits, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& p) { return std::string(p.param ? "Cakes" : "Cash"); });

TEST_F(NeedleZones, CashModeLeavesTheCardsAlone) {
  ShowScreen(false);
  Object("UI/Complete/Card2").SetActive(false);
  Eighths(8);
  EXPECT_EQ(Cards(), (std::vector<bool>{true, false, true}));
}

TEST_F(NeedleZones, CakeRewardTakesTheFrozenMultiplierOnceAndPaysNoCash) {
  ShowScreen(true);
  Eighths(8);  // the centre: 8 cakes
  Needle().OnPressWatchVideo();
  Needle().CakeReward();
  EXPECT_EQ(Needle().dir(), 0);
  EXPECT_FALSE(Button("UI/Complete/Video").interactable);
  EXPECT_EQ(Coins(), 0);
  Eighths(40);  // no resume, no reload
  EXPECT_EQ(Needle().dir(), 0);
  EXPECT_TRUE(Active(kComplete));
  EXPECT_EQ(Needle().multiply, 8);
}

}  // namespace
}  // namespace game::results_test
