// The finish line and the customer ramps on the shipped finish template: the failure decision,
// the hand-out of good and bad cakes with their cash amounts, the pile of surplus cakes, the main
// cake ending the level at an ordinary ramp, and a finish that works once.
#include <gtest/gtest.h>

#include <set>

#include "game/core/game_data.h"
#include "game/core/level_properties.h"
#include "game/economy/cash_anim.h"
#include "platform/engine/physics.h"
#include "platform/engine/prefs.h"
#include "tests/game/ending/ending_scene.h"

namespace game::ending_test {
namespace {

// Drives the shipped finish scene at two depths. The first tests call the finish line's fail
// decision directly on a line joined by hand, while the later ones build a line, run it into the
// finish and let the ramps hand the cakes out. What ties the steps together is the shared failure
// flag: the finish line sets it, the pop-up leaves it alone, and it decides how the level ends.
// The donuts are indexed in joining order but delivered from the front, so the last one joined
// reaches the first ramp.
class FinishTest : public EndingSceneTest {};

// One row of the short-line table. A line counts as short below three followers, not counting the
// main cake: two followers can fail, three cannot.
struct OfferCase {
  const char* name;
  int followers;
  int fail_count;  // stored "FailCount<LevelNo>"; 0 leaves it unset
  int difficulty;
  bool expect_failed;
};

// All cases share one loaded scene, so a true case followed by a false one also proves that the
// decision clears the flag and does not merely set it. The stored counter blocks the failure at 2,
// but not at 1 or when unset.
TEST_F(FinishTest, ShortLineFailsOnlyOnAnUnfailedLevelWithADrawBelowTheDifficulty) {
  LoadEnding();
  const OfferCase cases[] = {
      {"short line, certain difficulty", 2, 0, 10, true},
      {"short line, first failure stored", 2, 2, 10, false},
      {"short line, counter at one", 1, 1, 10, true},
      {"short line, no difficulty", 2, 0, 0, false},
      {"three followers", 3, 0, 10, false},
      {"main cake alone", 0, 0, 10, true},
  };
  for (const OfferCase& c : cases) {
    SCOPED_TRACE(c.name);
    while (Line().FollowerCount() > 0) Line().SeperateMold(*Line().Front());
    // The line was emptied first, so the follower count is exactly the case's. Every donut is then
    // made good, because a single bad one would decide the outcome before the draw matters.
    Join(c.followers);
    for (int i = 0; i < c.followers; ++i) MakeGood(Loose(i));
    MakeGood(Main());
    if (c.fail_count > 0)
      FailCountKey(GameData::LevelNo()).Set(c.fail_count);
    else
      engine.GetPrefs().DeleteKey(FailCountKey(GameData::LevelNo()).Key());
    Gm().CurrentLevel()->difficulty = c.difficulty;
    EXPECT_FALSE(Line_().FailOffer()) << "no bad donut: no pop-up";
    EXPECT_EQ(Gm().canLvlFailed, c.expect_failed);
    EXPECT_FALSE(Object("Canvas/CakeUpgrade").ActiveSelf());
  }
}

// Each seed is given both to the engine's generator and to a fresh one that predicts the draw.
// They agree only while the decision uses the first Range(0, 10) after seeding, so an extra random
// call ahead of it in FailOffer breaks this test.
TEST_F(FinishTest, TheDrawDecidesAShortLineOverManySeeds) {
  LoadEnding();
  Join(2);
  for (int i = 0; i < 2; ++i) MakeGood(Loose(i));
  MakeGood(Main());
  Gm().CurrentLevel()->difficulty = 4;
  int failed = 0;
  for (uint64_t seed = 1; seed <= 60; ++seed) {
    engine.GetRandom().SetSeed(seed);
    engine::Random predict(seed);
    const bool expected = predict.Range(0, 10) < 4;
    Line_().FailOffer();
    EXPECT_EQ(Gm().canLvlFailed, expected) << "seed " << seed;
    failed += Gm().canLvlFailed ? 1 : 0;
  }
  // With difficulty 4, about four draws in ten fail, or 24 of 60 seeds. The wide bounds only rule
  // out a draw that hardly varies.
  EXPECT_GT(failed, 10);
  EXPECT_LT(failed, 40);
}

TEST_F(FinishTest, AnyBadDonutFailsAndShowsTheCakeUpgradeScreen) {
  LoadEnding();
  Join(4);
  // Four followers and no difficulty exclude the short-line failure, so only the bad donut can set
  // the flag.
  Gm().CurrentLevel()->difficulty = 0;
  struct Case {
    const char* name;
    int bad_follower;  // -1: none
    bool main_bad;
  } cases[] = {{"a follower", 2, false}, {"the main cake", -1, true}, {"both", 0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every follower is dressed again in each case, so the bad donut of the case before does not
    // carry over.
    for (int i = 0; i < 4; ++i) i == c.bad_follower ? MakeBad(Loose(i)) : MakeGood(Loose(i));
    c.main_bad ? MakeBad(Main()) : MakeGood(Main());
    // Hidden again so that each case has to show the screen itself.
    Object("Canvas/CakeUpgrade").SetActive(false);
    EXPECT_TRUE(Line_().FailOffer());
    EXPECT_TRUE(Gm().canLvlFailed);
    EXPECT_TRUE(Object("Canvas/CakeUpgrade").ActiveSelf());
  }
}

TEST_F(FinishTest, WithThePopUpShownTheRunnerWaitsAtTheLine) {
  LoadEnding();
  BuildLine(4, {1});
  RunToFinish();
  Frames(60);
  EXPECT_TRUE(Object("Canvas/CakeUpgrade").ActiveSelf());
  EXPECT_TRUE(Runner().TempStop);
  const float z = RunnerPosition().z;
  // The position is taken after the runner has already stopped, so any drift in the next 50 frames
  // fails the exact comparison.
  Frames(50);
  EXPECT_FLOAT_EQ(RunnerPosition().z, z) << "no walk until the pop-up starts the ending";
  EXPECT_EQ(Interstitials(), 1);
  EXPECT_EQ(monetization::AnalyticsManager::PlacementName(), "LevelComplete");
}

TEST_F(FinishTest, ADrawnFailureStillWalksToTheRampsAndFailsThere) {
  LoadEnding();
  // One follower makes a short line, and difficulty 10 makes the failure certain. The follower
  // takes ramp 0, so the main cake ends the level at ramp 1. No donut is bad, hence no pop-up and
  // no wait at the line.
  BuildLine(1);
  Gm().CurrentLevel()->difficulty = 10;
  RunToFinish();
  EXPECT_TRUE(Gm().canLvlFailed);
  EXPECT_FALSE(Object("Canvas/CakeUpgrade").ActiveSelf());
  RunToOutcome(15);
  EXPECT_EQ(Outcomes(), std::vector<std::string>{R"({"LVL_1":{"Fail":"BeforeAnim"}})"});
  EXPECT_TRUE(RampAt(1).IsMainCake());
}

TEST_F(FinishTest, GoodCakesAreHandedOutWithGreenAmountsAndTheMainCakeEndsTheLevelAtAnOrdinaryRamp) {
  LoadEnding();
  BuildLine(2);
  Gm().CurrentLevel()->difficulty = 0;
  RunToFinish();
  EXPECT_TRUE(Gm().isLevelComplete);
  EXPECT_TRUE(Gm().isLevelfinished);
  EXPECT_FALSE(Gm().canLvlFailed);
  EXPECT_FALSE(Object("Canvas/Play").ActiveSelf()) << "the ending hides the game screen";
  // Labels hide themselves after their animation: watch them while the cakes are handed out.
  std::set<std::string> shown;
  // Stops at the first outcome. The frame limit keeps a level that never ends from hanging the
  // test, and the outcome check below then fails.
  for (int frame = 0; frame < 750 && Outcomes().empty(); ++frame) {
    Frames(1);
    for (const auto& label : CashAnim::Instance()->PollingArray)
      if (label && label->Owner().ActiveSelf()) {
        shown.insert(label->txt->text);
        EXPECT_EQ(label->txt->color, glm::vec4(0, 1, 0, 1));
      }
  }
  ASSERT_EQ(Outcomes(), std::vector<std::string>{R"({"LVL_1":"Complete"})"});
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(RampAt(i).Caught(), 1);
    EXPECT_EQ(RampAt(i).Type(), ObjectType::Good);
    EXPECT_GE(RampAt(i).Cash(), 50);
    EXPECT_LE(RampAt(i).Cash(), 149);
    EXPECT_FALSE(RampAt(i).IsMainCake());
    EXPECT_FALSE(RampAt(i).ramp.rampCollider->Enabled()) << "an ordinary ramp catches one cake";
  }
  EXPECT_TRUE(RampAt(2).IsMainCake());
  EXPECT_EQ(RampAt(kOrdinaryRamps).Caught(), 0) << "the last customer gets nothing";
  EXPECT_TRUE(Runner().canForceStop) << "the ending's walk is stopped";
  EXPECT_TRUE(Object("Canvas/Complete").ActiveSelf());
  // One green label per caught cake, with the ramp's amount.
  std::set<std::string> expected;
  // Ramp 2 is included because the main cake earns an amount too. Two ramps that draw the same
  // amount collapse into one entry in both sets, so the comparison still holds.
  for (int i = 0; i <= 2; ++i) expected.insert("$" + std::to_string(RampAt(i).Cash()));
  EXPECT_EQ(shown, expected);
  // The delivered cakes (front first) rest at their ramps, out of the line.
  for (int i = 0; i < 2; ++i) {
    const glm::vec3 rest = Object("Finish/Ramp" + std::to_string(i) + "/DeliveryCakePos").Xform().Position();
    // Loose(1) was joined last and stands in front, so it rests at ramp 0, and Loose(0) at ramp 1.
    EXPECT_NEAR(glm::length(Pos(Loose(1 - i)) - rest), 0, 1e-3) << i;
    EXPECT_FALSE(Loose(1 - i).Owner().CompareTag("Player"));
  }
  EXPECT_EQ(Line().FollowerCount(), 0);
  EXPECT_EQ(Interstitials(), 1) << "the later crossings did nothing";
  EXPECT_EQ(monetization::AnalyticsManager::PlacementName(), "LevelComplete");
  EXPECT_FALSE(Line_().col->Enabled());
}

TEST_F(FinishTest, ABadCakeShowsARedAmountAndIsThrownToItsSplatThenTheLevelFailsBeforeTheFinalCustomer) {
  LoadEnding();
  BuildLine(2, {1});  // the front donut (joined last) is bad
  RunToFinish();
  ASSERT_TRUE(Object("Canvas/CakeUpgrade").ActiveSelf());
  Object("Canvas/CakeUpgrade").SetActive(false);
  // Called by hand in place of the pop-up's own closing. The flag set at the line must survive
  // this, or the level would not fail at the ramp.
  Ending().OnEndingStart();  // the pop-up closed: the flag stays set
  bool red_seen = false;
  for (int frame = 0; frame < 750 && Outcomes().empty(); ++frame) {
    Frames(1);
    for (const auto& label : CashAnim::Instance()->PollingArray)
      if (label && label->Owner().ActiveSelf() && label->txt->text == "$" + std::to_string(-RampAt(0).Cash())) {
        red_seen = true;
        EXPECT_EQ(label->txt->color, glm::vec4(1, 0, 0, 1));
      }
  }
  ASSERT_EQ(Outcomes(), std::vector<std::string>{R"({"LVL_1":{"Fail":"BeforeAnim"}})"});
  EXPECT_EQ(RampAt(0).Type(), ObjectType::Bad);
  EXPECT_TRUE(RampAt(0).IsBadCake());
  EXPECT_GE(RampAt(0).Cash(), -149);
  EXPECT_LE(RampAt(0).Cash(), -50);
  EXPECT_EQ(RampAt(1).Type(), ObjectType::Good);
  // The outcome can be logged while the thrown cake is still moving, so the throw gets time to
  // finish before its resting place is checked.
  Frames(40);
  EXPECT_FALSE(Loose(1).Owner().ActiveSelf()) << "the bad cake is gone";
  EXPECT_NEAR(glm::length(Pos(Loose(1)) - Object("Finish/Ramp0/ThrowPoint").Xform().Position()), 0, 1e-3);
  EXPECT_TRUE(Object("Finish/Ramp0/CakeSplat").ActiveSelf());
  EXPECT_FALSE(Object("Finish/Ramp1/CakeSplat").ActiveSelf());
  EXPECT_TRUE(red_seen) << "a positive red amount for the bad cake";
}

TEST_F(FinishTest, ALineLongerThanTheRampsPilesTheRestAtTheLastRampAndTheMainCakeReachesTheFinalCustomer) {
  LoadEnding();
  // Six followers are three more than the ordinary ramps take. Those three and the main cake all
  // go to the last ramp, which keeps catching where an ordinary one stops after a single cake.
  BuildLine(6);
  Gm().CurrentLevel()->difficulty = 0;
  RunToFinish();
  Seconds(8);
  for (int i = 0; i < kOrdinaryRamps; ++i) EXPECT_EQ(RampAt(i).Caught(), 1) << i;
  EXPECT_EQ(RampAt(kOrdinaryRamps).Caught(), 4) << "three stacked cakes and the main cake";
  EXPECT_TRUE(RampAt(kOrdinaryRamps).IsMainCake());
  const glm::vec3 base = Object("Finish/StackPos").Xform().Position();
  // The front three (joined last) went to the ramps; the next three are piled in arrival order.
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    // Loose(5), Loose(4) and Loose(3) went to the ramps, so Loose(2) arrives first and lies at the
    // bottom. Loose(1) rests 0.25 above it and Loose(0) 0.5 above it.
    const glm::vec3 p = Pos(Loose(2 - k));
    EXPECT_NEAR(p.x, base.x, 1e-3);
    EXPECT_NEAR(p.z, base.z, 1e-3);
    EXPECT_NEAR(p.y, base.y + 0.25f * static_cast<float>(k), 1e-3);
  }
  EXPECT_TRUE(Outcomes().empty()) << "the final customer decides";
  EXPECT_FALSE(Runner().CanMoveForword);
  EXPECT_TRUE(Object("Finish/CustomerCamera").ActiveSelf());
  EXPECT_EQ(Runner().Hands->Xform().Parent(), nullptr) << "the hands are left behind";
  EXPECT_TRUE(Object("Canvas/EndingAnim").ActiveSelf());
  EXPECT_TRUE(Object("Canvas/EndingAnim/Good").ActiveSelf());
  EXPECT_FALSE(Object("Canvas/EndingAnim/Bad").ActiveSelf());
}

}  // namespace
}  // namespace game::ending_test
