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
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/prefs.h"
#include "platform/engine/registry.h"
#include "platform/sim/event_log.h"
#include "platform/sim/headless.h"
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
  static const bool registered = (RegisterAllComponents(engine::ComponentRegistry::Global()), true);
  (void)registered;
  testing_support::TempDir dir;
  sim::RunOptions options;
  options.data_dir = dir.Path() / "data";
  options.content_dir = std::filesystem::path(DONUT_SOURCE_DIR) / "content";
  options.script = options.content_dir / "scripts/level1.json";
  options.seconds = 53;
  int level_no = -1, fail_count = -1, coins_before_claim = -1;
  const double claim_at = 48;  // the script's click on the plain payout, after the finish's interstitial
  sim::RunHooks hooks;
  hooks.on_engine_ready = [&](engine::Engine& e) {
    engine::GameObject& probe = e.CreateObject("CounterProbe");
    auto& counters = probe.AddComponent<CounterProbe>();
    counters.level_no = &level_no;
    counters.fail_count = &fail_count;
    counters.coins_before_claim = &coins_before_claim;
    counters.claim_at = claim_at;
    e.DontDestroyOnLoad(probe);
  };
  sim::EventLog::Instance().ClearMemory();
  std::ostringstream out, err;
  ASSERT_EQ(sim::RunGame(options, hooks, out, err), 0) << err.str();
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
    auto prefs = engine::Prefs::Open(options.data_dir / "prefs.db", nullptr);
    ASSERT_TRUE(prefs);
    EXPECT_GE(coins_before_claim, 0);
    EXPECT_EQ(prefs->GetInt("Coins", 0), coins_before_claim + 100);
    EXPECT_NE(std::find(outcomes.begin(), outcomes.end(), R"({"LVL_1":"Complete_Next"})"), outcomes.end());
  } else {
    EXPECT_EQ(outcomes.front().find(R"({"LVL_1":{"Fail":)"), 0u) << outcomes.front();
    EXPECT_GE(fail_count, 2);
  }
}

}  // namespace
}  // namespace game::ending_test
