// The shipped game run the way donut-sim runs it on a fresh install, with the shipped level-1 script:
// the privacy policy is accepted, a touch starts the run through the machines, the line reaches the
// finish and the final customer's countdown runs out; on the complete screen the plain payout is
// claimed. The level ends with its outcome event, the stored counters agree with it, the claim adds
// the level's reward to the stored cash, and a banner and the finish's interstitial were shown and paid.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>

#include "game/register.h"
#include "game/results/multi_reward_on_video.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/prefs.h"
#include "platform/engine/registry.h"
#include "platform/sim/ad_network_sim.h"
#include "platform/sim/event_log.h"
#include "platform/sim/headless.h"
#include "support/run_sim.h"
#include "support/shipped_run.h"
#include "support/temp_dir.h"

namespace game::ending_test {
namespace {

// Samples the stored counters every frame, kept across the splash-to-game load.
class CounterProbe final : public engine::Component {
 public:
  int* level_no = nullptr;
  int* fail_count = nullptr;
  int* coins_before_claim = nullptr;
  double claim_at = 0;
  void LateUpdate() override {
    *level_no = GetEngine().GetPrefs().GetInt("LevelNo", 0);
    *fail_count = GetEngine().GetPrefs().GetInt("FailCount0", 1);
    if (GetEngine().GetTime().unscaled_time < claim_at) *coins_before_claim = GetEngine().GetPrefs().GetInt("Coins", 0);
  }
};

TEST(Level1Run, TheScriptedRunEndsLevelOneWithItsOutcomeStored) {
  testing_support::TempDir dir;
  const std::filesystem::path data_dir = dir.Path() / "data";
  int level_no = -1, fail_count = -1, coins_before_claim = -1;
  const double claim_at = 48;  // the script's click on the plain payout, after the finish's interstitial
  sim::EventLog::Instance().ClearMemory();
  std::string err;
  const testing_support::ShippedRun run{data_dir, std::filesystem::path(DONUT_SOURCE_DIR) / "content/scripts/level1.json", 53, std::nullopt};
  ASSERT_EQ(testing_support::RunShipped<CounterProbe>(run,
                                                      [&](CounterProbe& counters) {
                                                        counters.level_no = &level_no;
                                                        counters.fail_count = &fail_count;
                                                        counters.coins_before_claim = &coins_before_claim;
                                                        counters.claim_at = claim_at;
                                                      },
                                                      &err),
            0)
      << err;
  std::vector<std::string> outcomes;
  for (const sim::LoggedEvent& e : sim::EventLog::Instance().Find("AppMetrica", "event", "GameData"))
    if (e.Text("json").rfind(R"({"LVL_1":)", 0) == 0 && e.Text("json").find("Start") == std::string::npos)
      outcomes.push_back(e.Text("json"));
  ASSERT_FALSE(outcomes.empty()) << "level 1 ended";
  std::set<std::string> paid_formats;
  for (const sim::LoggedEvent& e : sim::EventLog::Instance().Find("AppMetrica", "revenue"))
    paid_formats.insert(e.Text("ad_type"));
  EXPECT_TRUE(paid_formats.count("banner")) << "the game screen's banner";
  EXPECT_TRUE(paid_formats.count("interstitial")) << "the finish's \"LevelComplete\" interstitial";
  if (outcomes.front() == R"({"LVL_1":"Complete"})") {
    EXPECT_EQ(level_no, 1);
    // Level 1's reward in the shipped catalogue.
    auto prefs = engine::Prefs::Open(data_dir / "prefs.db", nullptr);
    ASSERT_TRUE(prefs);
    EXPECT_GE(coins_before_claim, 0);
    EXPECT_EQ(prefs->GetInt("Coins", 0), coins_before_claim + 100);
    EXPECT_NE(std::find(outcomes.begin(), outcomes.end(), R"({"LVL_1":"Complete_Next"})"), outcomes.end());
  } else {
    EXPECT_EQ(outcomes.front().find(R"({"LVL_1":{"Fail":)"), 0u) << outcomes.front();
    EXPECT_GE(fail_count, 2);
  }
}

// Counts the frames the game ran while a full-screen ad was up at the end of the frame before and
// is up still: a phone runs none (the ad's activity has the screen). Notes the formats it saw up.
class CoveredFrameProbe final : public engine::Component {
 public:
  int* frames_under_ad = nullptr;
  std::set<std::string>* formats = nullptr;
  // At the end of the frame the complete screen's video went up: the multiplier under the needle,
  // the level's cash and the stored balance.
  int* pressed_multiply = nullptr;
  int* price = nullptr;
  int* coins_at_press = nullptr;
  void Update() override {
    if (up_at_last_frame_ && sim::AdNetworkSim::FullScreenAdUp()) ++*frames_under_ad;
  }
  void LateUpdate() override {
    up_at_last_frame_ = false;
    for (const sim::ShownAd& ad : sim::AdNetworkSim::Screen())
      if (ad.full_screen) {
        up_at_last_frame_ = true;
        const std::string format(sim::SimAdFormatName(ad.format));
        if (format == "Rewarded" && !formats->count(format))
          if (auto* needle = GetEngine().FindObjectOfType<MultiRewardOnVideo>()) {
            *pressed_multiply = needle->multiply;
            *price = needle->PriceAmount();
            *coins_at_press = GetEngine().GetPrefs().GetInt("Coins", 0);
          }
        formats->insert(format);
      }
  }

 private:
  bool up_at_last_frame_ = false;
};

// Level 1 with the finish's interstitial, then the video of the complete screen: the game runs no
// frame under either, and the video still pays. (A launch's app-open ad stops it the same way: the
// next launch's touch under it starts nothing, see GameInDonutSim.)
TEST(Level1Run, TheGameRunsNoFrameUnderAFullScreenAd) {
  testing_support::TempDir dir;
  int frames_under_ad = 0, pressed_multiply = -1, price = -1, coins_at_press = -1;
  std::set<std::string> formats;
  const testing_support::ShippedRun run{
      dir.Path() / "data",
      dir.Write("video.json", R"({"steps": [{"at": 0.5, "click": "PolicyPanel/Box/Accept"},
      {"at": 3.5, "pointer": "down", "x": 0.5, "y": 0.4}, {"at": 4, "pointer": "move", "x": 0.5, "y": 0.42},
      {"at": 14, "pointer": "up", "x": 0.5, "y": 0.42}, {"at": 48, "click": "Canvas/LevelComplete/Video"}]})"),
      70, "2026-03-02T10:00"};
  std::string err;
  ASSERT_EQ(testing_support::RunShipped<CoveredFrameProbe>(run,
                                                           [&](CoveredFrameProbe& p) {
                                                             p.frames_under_ad = &frames_under_ad;
                                                             p.formats = &formats;
                                                             p.pressed_multiply = &pressed_multiply;
                                                             p.price = &price;
                                                             p.coins_at_press = &coins_at_press;
                                                           },
                                                           &err),
            0)
      << err;
  EXPECT_EQ(frames_under_ad, 0);
  EXPECT_EQ(formats, (std::set<std::string>{"Interstitial", "Rewarded"}));
  auto prefs = engine::Prefs::Open(run.data_dir / "prefs.db", nullptr);
  ASSERT_TRUE(prefs);
  // The multiplier paid is the one under the needle when the button was pressed: it could not move
  // on under the video.
  ASSERT_GE(pressed_multiply, 2);
  ASSERT_GT(price, 0);
  EXPECT_EQ(prefs->GetInt("Coins", 0), coins_at_press + price * pressed_multiply);
}

// The same seed, content, profile, clock and script give the same event log, byte for byte, though
// the ad stand-ins answer on several threads at once.
TEST(Level1Run, TheSameInputsWriteTheSameEventLog) {
  testing_support::TempDir dir;
  std::string first;
  for (int run = 0; run < 5; ++run) {
    const std::filesystem::path data = dir.Path() / ("data" + std::to_string(run));
    const testing_support::SimResult r = testing_support::RunSim(
        "run --data " + data.string() + " --content " DONUT_SOURCE_DIR "/content --script " DONUT_SOURCE_DIR
        "/content/scripts/level1.json --clock 2026-03-02T10:00 --seed 3",
        dir.Path());
    ASSERT_EQ(r.code, 0) << r.err;
    const std::string log = testing_support::Slurp(data / "events.jsonl");
    ASSERT_GT(log.size(), 1000u);
    if (run == 0) first = log;
    EXPECT_EQ(log, first) << "run " << run;
  }
}

}  // namespace
}  // namespace game::ending_test
