// The machines' way into the line: each machine entry runs the touching donut's own operation with a
// haptic pulse for a bad machine, and the four whole-line entries go to every donut, at once or
// through the ad countdown, which holds the runner and pays only when the network grants the reward.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "monetization/analytics/analytics_manager.h"
#include "monetization/pacing/ad_timer.h"
#include "tests/game/runner/line_scene.h"
#include "tests/monetization/hub/hub_test_support.h"

namespace game::runner_test {
namespace {

using DT = DonutProperties::DonutType;
using LayerPtr = DonutItems DT::*;
constexpr ObjectType G = ObjectType::Good;
constexpr ObjectType B = ObjectType::Bad;

// ---- Machine entries ---------------------------------------------------------------------------

// How far along production the donut is before the machine.
enum class Stage { Dough, Rolled, Cut, Fried };

// One row per machine. The test runs it with a good and a bad machine, and the row says what to
// expect: which layer appears, in which variant, whether a bad machine pulses and how long the
// result takes.
struct EntryCase {
  const char* name;
  Stage stage;
  std::function<void(DonutReference&, engine::GameObject&, ObjectType)> call;
  LayerPtr result;         // the layer the operation shows
  bool result_variant;     // the result is the machine's variant (else always Good / always Bad)
  ObjectType fixed_variant;
  bool bad_pulses;         // a bad machine adds a pulse
  float wait;              // seconds until the result shows
};

// GoogleTest finds this by argument lookup and prints the row's name in a failure, instead of the
// raw bytes of the struct.
void PrintTo(const EntryCase& c, std::ostream* os) { *os << c.name; }

void Prepare(DonutProperties& d, Stage stage) {
  switch (stage) {
    case Stage::Dough: Dress(d, {{&DT::Dough, G}}); break;
    case Stage::Rolled: Dress(d, {{&DT::Rolled, G}}); break;
    case Stage::Cut: Dress(d, {{&DT::CuttedDough, G}}); break;
    case Stage::Fried: Dress(d, {{&DT::Fryed, G}}); break;
  }
  // The flags add up along production: a cut donut is also rolled, and a fried one is rolled, cut
  // and baked. They are set together with the visible layer so that the look and the state of the
  // donut agree.
  d.isRolled = stage != Stage::Dough;
  d.isCuted = stage == Stage::Cut || stage == Stage::Fried;
  d.IsBaked = stage == Stage::Fried;
}

// The scene fixture already brings in the GoogleTest base class, so only the parameter interface
// is added here. The tuple is the pair that Combine produces: a row and a machine type.
class LineMachineEntry : public LineSceneTest, public testing::WithParamInterface<std::tuple<EntryCase, ObjectType>> {};

TEST_P(LineMachineEntry, RunsTheTouchingDonutsOperationWithAPulseForABadMachine) {
  const auto& [c, type] = GetParam();
  LoadLine();
  Join(2);
  DonutProperties& touched = *Followers()[0];
  DonutProperties& other = *Followers()[1];
  // Both followers get the same stage, so the only difference between them is that the first one
  // touches the machine. The second is the control for the last check.
  Prepare(touched, c.stage);
  Prepare(other, c.stage);
  Seconds(1.5f);  // the join pops are over
  // Cleared after joining and waiting, so the count below holds only pulses from the machine call.
  sim::ClearVibratorCalls();

  c.call(Line(), touched.Owner(), type);
  // Read before any time passes, so the pulse has to come from the call itself and not from a
  // later frame.
  const std::vector<int64_t> pulses = Pulses();
  if (c.bad_pulses && type == B) {
    ASSERT_EQ(pulses.size(), 1u);
    EXPECT_GE(pulses[0], 25);
    EXPECT_LE(pulses[0], 39);
  } else {
    EXPECT_TRUE(pulses.empty());
  }
  Seconds(c.wait);
  // For a bad machine, Roll expects the bad Rolled layer, but CutDough still expects the good
  // CuttedDough, because its result does not depend on the machine. Flame expects the bad Fryed
  // layer even in its good run.
  const ObjectType shown = c.result_variant ? type : c.fixed_variant;
  EXPECT_TRUE(Shows(touched, c.result, shown)) << c.name;
  EXPECT_FALSE(Shows(other, c.result, shown)) << "only the touching donut";
}

// The lambdas give operations with different parameters one common signature. Each row's stage is
// the state the donut is put in before the call. Flame ignores the machine type, so its two runs
// expect the same result and no pulse.
const EntryCase kEntries[] = {
    {"Roll", Stage::Dough, [](DonutReference& l, engine::GameObject& o, ObjectType t) { l.Roll(o, t, 10); },
     &DT::Rolled, true, G, true, 0.6f},
    {"CutDough", Stage::Rolled,
     [](DonutReference& l, engine::GameObject& o, ObjectType t) { l.CutDough(o, t, 10, nullptr); },
     &DT::CuttedDough, false, G, true, 0},
    {"Fry", Stage::Cut, [](DonutReference& l, engine::GameObject& o, ObjectType t) { l.Fry(o, t, 10); },
     &DT::Fryed, true, G, true, 0.6f},
    {"lollipop", Stage::Fried, [](DonutReference& l, engine::GameObject& o, ObjectType t) { l.lollipop(o, t, 10); },
     &DT::Lollipop, true, G, true, 0},
    {"Berry", Stage::Fried, [](DonutReference& l, engine::GameObject& o, ObjectType t) { l.Berry(o, t, 10); },
     &DT::Berry, true, G, true, 0},
    {"Apple", Stage::Fried, [](DonutReference& l, engine::GameObject& o, ObjectType t) { l.Apple(o, t, 10); },
     &DT::Apple, true, G, true, 0},
    {"Strawberry", Stage::Fried,
     [](DonutReference& l, engine::GameObject& o, ObjectType t) { l.Strawberry(o, t, 10); }, &DT::Strawberry, true, G,
     true, 0},
    {"Buntie", Stage::Fried, [](DonutReference& l, engine::GameObject& o, ObjectType t) { l.Buntie(o, t, 10); },
     &DT::Bunties, true, G, true, 0},
    {"Sprinkle", Stage::Fried, [](DonutReference& l, engine::GameObject& o, ObjectType t) { l.Sprinkle(o, t, 10); },
     &DT::Sprinkle, true, G, true, 0},
    {"JCandy", Stage::Fried, [](DonutReference& l, engine::GameObject& o, ObjectType t) { l.JCandy(o, t, 10); },
     &DT::JCandy, true, G, true, 0},
    {"ChangeColor", Stage::Fried,
     [](DonutReference& l, engine::GameObject& o, ObjectType t) {
       // The row expects no pulse from a bad colour machine, unlike the toppings above.
       l.ChangeColor(o, {0.2f, 0.4f, 0.9f, 1}, t, ColorLayer::first, 10);
     },
     &DT::LiquidCream, true, G, false, 0},
    {"Flame", Stage::Fried, [](DonutReference& l, engine::GameObject& o, ObjectType) { l.Flame(o); }, &DT::Fryed,
     false, B, false, 0},
};

// Every row is run with both types. The generated name joins row and type, as in RollBad, and must
// stay unique and free of spaces or punctuation for GoogleTest to accept it.
INSTANTIATE_TEST_SUITE_P(Machines, LineMachineEntry, testing::Combine(testing::ValuesIn(kEntries), testing::Values(G, B)),
                         [](const testing::TestParamInfo<std::tuple<EntryCase, ObjectType>>& row) {
                           return std::string(std::get<0>(row.param).name) +
                                  (std::get<1>(row.param) == G ? "Good" : "Bad");
                         });

// ---- Whole-line entries ------------------------------------------------------------------------

struct WholeCase {
  const char* name;
  const char* placement;
  // Seconds from the granted reward until the result shows; not used when the entry runs without
  // an ad.
  float delay;
  // Unicorn and Wings pass a callback that raises the counter. The three rainbow rows have no such
  // argument and leave it alone.
  std::function<void(DonutReference&, engine::GameObject&, bool rewarded, int& completions)> call;
  LayerPtr result;
  ObjectType shown = G;  // the type the result shows with
};

const WholeCase kWhole[] = {
    {"Rainbow", "GamePlay_RainbowColor", 0.4f,
     [](DonutReference& l, engine::GameObject& o, bool r, int&) { l.Rainbow(o, G, 25, r); }, &DT::rainbow},
    {"RainbowBad", "GamePlay_RainbowColor", 0.4f,
     [](DonutReference& l, engine::GameObject& o, bool r, int&) { l.Rainbow(o, B, 25, r); }, &DT::rainbow, B},
    {"RainbowTopping", "GamePlay_RainbowTopping", 0.2f,
     [](DonutReference& l, engine::GameObject& o, bool r, int&) { l.RainbowTopping(o, 25, r); }, &DT::rainbowTopping},
    {"Unicorn", "GamePlay_Unicorn", 0.2f,
     [](DonutReference& l, engine::GameObject& o, bool r, int& done) { l.Unicorn(o, 25, r, [&done] { ++done; }); },
     &DT::Unicorn},
    {"Wings", "GamePlay_Wings", 0.2f,
     [](DonutReference& l, engine::GameObject& o, bool r, int& done) { l.Wings(o, 25, r, [&done] { ++done; }); },
     &DT::Wings},
};

void PrintTo(const WholeCase& c, std::ostream* os) { *os << c.name; }

class LineWholeEntry : public LineSceneTest, public testing::WithParamInterface<WholeCase> {
 protected:
  // The hub with a rewarded video ready (or not) and the ad countdown.
  void LoadWithAds(bool video_ready) {
    // The line has to be loaded first, because the ad objects are added to the running scene and
    // Join needs the loose donuts.
    LoadLine();
    engine::GameObject& hub_object = engine.CreateObject("AdsManager");
    hub_ = &hub_object.AddComponent<monetization::AdsManager>();
    network_ = &engine.CreateObject("Max", &hub_object.Xform()).AddComponent<monetization::test::FakeNetwork>();
    network_->rewarded_ready = video_ready;
    hub_->Applovin = network_;
    timer_ = &engine.CreateObject("AdTimer").AddComponent<monetization::AdTimer>();
    Join(2);
    // Done after joining, so that the main donut and both followers start fried and a later change
    // can only come from the entry under test.
    for (DonutProperties* d : Everyone()) Prepare(*d, Stage::Fried);
    Frames(1);
  }
  // The main donut is not in the follower list, so it is added here; otherwise the whole-line
  // checks would miss it.
  std::vector<DonutProperties*> Everyone() {
    std::vector<DonutProperties*> all = Followers();
    all.push_back(&Main());
    return all;
  }
  // Every donut of the line shows the result and the chef's mark, or none does.
  void ExpectApplied(bool applied, const std::string& when) {
    for (DonutProperties* d : Everyone()) {
      EXPECT_EQ(Shows(*d, GetParam().result, GetParam().shown), applied) << when;
      // A donut without a VIP object counts as unmarked, so it fails the check when the mark is
      // expected instead of crashing the test.
      EXPECT_EQ(d->VIP && d->VIP->ActiveSelf(), applied) << when << ": the chef";
    }
  }

  monetization::AdsManager* hub_ = nullptr;
  monetization::test::FakeNetwork* network_ = nullptr;
  monetization::AdTimer* timer_ = nullptr;
};

TEST_P(LineWholeEntry, WithoutAnAdEveryDonutChangesOnTheNextFrame) {
  const WholeCase& c = GetParam();
  // A video is ready on purpose: the zero count below then shows that the entry did not ask for
  // one, not that none was available.
  LoadWithAds(true);
  int completions = 0;
  c.call(Line(), Followers()[0]->Owner(), /*rewarded=*/false, completions);
  ExpectApplied(false, "in the call");
  Frames(1);
  ExpectApplied(true, "the next frame");
  EXPECT_EQ(network_->Count("ShowRewardedAd"), 0);
  EXPECT_EQ(completions, 0) << "the pickup's completion is not the line's to call";
}

TEST_P(LineWholeEntry, ARewardedOneHoldsTheRunnerThroughTheCountdownAndPaysOnlyOnTheReward) {
  const WholeCase& c = GetParam();
  LoadWithAds(true);
  PressAndStart();
  Frames(3);
  int completions = 0;
  c.call(Line(), Followers()[0]->Owner(), /*rewarded=*/true, completions);
  Frames(1);
  EXPECT_TRUE(Runner().TempStop) << "held through the countdown";
  const glm::vec3 held = RunnerPosition();
  Frames(5);
  EXPECT_EQ(RunnerPosition(), held);
  // Six frames have already run since the call: one before the hold check and five during it. The
  // limit of 100 frames keeps a countdown that never ends from hanging the test, and the assertion
  // after the loop catches that case.
  int frames = 6;
  while (!timer_->isAdCalled && frames < 100) {
    Frames(1);
    ++frames;
  }
  ASSERT_TRUE(timer_->isAdCalled);
  EXPECT_EQ(network_->Count("ShowRewardedAd"), 1);
  EXPECT_EQ(monetization::AnalyticsManager::PlacementName(), c.placement);
  EXPECT_FALSE(Runner().TempStop) << "released when the ad is asked for";
  Seconds(1);
  EXPECT_GT(RunnerPosition().z, held.z + 1) << "running again";
  ExpectApplied(false, "no reward yet");

  // Showing the ad changes nothing by itself; this call plays the network's part and grants the
  // reward.
  hub_->InvokeReward();
  // The two waits bracket the delay: for Rainbow, 0.4 s, nothing may show after 0.3 s and
  // everything must show after 0.5 s.
  Seconds(c.delay - 0.1f);
  ExpectApplied(false, "before the delay");
  Seconds(0.2f);
  ExpectApplied(true, "after the delay");
  EXPECT_EQ(completions, 0);
}

TEST_P(LineWholeEntry, AWatchedVideoWithoutTheRewardChangesNothing) {
  const WholeCase& c = GetParam();
  LoadWithAds(true);
  int completions = 0;
  c.call(Line(), Followers()[0]->Owner(), true, completions);
  // Long enough for the countdown to end and the ad to be asked for, which the count of one
  // confirms. InvokeReward is not called here.
  Seconds(3);
  EXPECT_EQ(network_->Count("ShowRewardedAd"), 1);
  ExpectApplied(false, "the network never granted the reward");
}

TEST_P(LineWholeEntry, NoVideoAvailableNeitherHoldsTheRunnerNorChangesAnything) {
  const WholeCase& c = GetParam();
  LoadWithAds(false);
  // The runner has to be moving first, or TempStop would be set anyway and the check below could
  // not tell a hold from a runner that never started.
  PressAndStart();
  int completions = 0;
  c.call(Line(), Followers()[0]->Owner(), true, completions);
  Frames(1);
  EXPECT_FALSE(Runner().TempStop);
  Seconds(2);
  EXPECT_EQ(network_->Count("ShowRewardedAd"), 0);
  ExpectApplied(false, "no video");
}

INSTANTIATE_TEST_SUITE_P(Rewarded, LineWholeEntry, testing::ValuesIn(kWhole),
                         [](const testing::TestParamInfo<WholeCase>& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace game::runner_test
