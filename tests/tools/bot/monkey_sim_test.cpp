// The monkey through the real donut-sim binary and the shipped content: two launches on one data
// folder play their levels with random input, ad outcomes and connectivity flips, and the folder's
// event log keeps the soak rules; a folder whose history already breaks a rule (a reward paid twice,
// negative stored cash) makes the next launch stop at once with exit code 1 and the reason.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "tools/bot/soak_check.h"
#include "platform/engine/prefs.h"
#include "support/run_sim.h"
#include "support/temp_dir.h"

namespace tools::bot_test {
namespace {

using testing_support::RunSim;
using testing_support::SimResult;
using testing_support::Slurp;
using tools::bot::SoakChecker;

// A coarse frame keeps the run short under the sanitizers; physics still steps at its fixed rate.
const std::string kRun = std::string("run --content ") + DONUT_SOURCE_DIR + "/content --bot monkey --dt 0.05";

class MonkeyInDonutSim : public ::testing::Test {
 protected:
  SimResult Run(const std::string& args) { return RunSim(kRun + " --data " + Data() + " " + args, dir_.Path()); }
  std::string Data() const { return (dir_.Path() / "install").string(); }
  std::vector<nlohmann::json> Summaries() const {
    std::vector<nlohmann::json> out;
    std::istringstream lines(Slurp(dir_.Path() / "install" / "bot.jsonl"));
    for (std::string line; std::getline(lines, line);)
      if (!line.empty()) out.push_back(nlohmann::json::parse(line, nullptr, false));
    return out;
  }

  testing_support::TempDir dir_;
};

TEST_F(MonkeyInDonutSim, TwoLaunchesPlayTheirLevelsAndKeepTheRules) {
  for (const char* seed : {"21", "22"}) {
    const SimResult r = Run(std::string("--levels 1 --seconds 600 --seed ") + seed);
    ASSERT_EQ(r.code, 0) << r.err;
  }
  const auto summaries = Summaries();
  ASSERT_EQ(summaries.size(), 2u);
  int played = 0;
  for (const auto& s : summaries) {
    EXPECT_EQ(s["violation"], "");
    played += s["played"].get<int>();
  }
  SoakChecker checker;
  std::string error;
  ASSERT_TRUE(checker.ReadHistory(dir_.Path() / "install" / "events.jsonl", &error)) << error;
  EXPECT_TRUE(checker.Ok()) << checker.Violation();
  EXPECT_EQ(checker.Launches(), 2);
  // A launch that quit (the back key) may have stopped short of its level.
  EXPECT_EQ(checker.LevelsPlayed(), played);
  EXPECT_GE(played, 1);
}

TEST_F(MonkeyInDonutSim, BrokenHistoryStopsTheRunWithTheReason) {
  struct Case {
    const char* name;
    std::string events;  // earlier launches' lines
    int coins;
    std::string reason;
  } cases[] = {
      {"reward paid twice",
       R"({"t":1,"service":"Soak","kind":"launch","cash":0,"visible_level":0}
{"t":2,"service":"Soak","kind":"video_shown","network":"MAX","outcome":"shown"}
{"t":9,"service":"Soak","kind":"reward_paid","placement":"LevelFail_Revive"}
{"t":9,"service":"Soak","kind":"reward_paid","placement":"LevelFail_Revive"}
)",
       0, "rewarded reward paid twice for one shown video (LevelFail_Revive, MAX)"},
      {"negative cash", "", -40, "stored cash is negative: -40"},
  };
  for (const Case& c : cases) {
    std::filesystem::remove_all(Data());
    std::filesystem::create_directories(Data());
    dir_.Write("install/events.jsonl", c.events);
    {
      auto prefs = engine::Prefs::Open(dir_.Path() / "install" / "prefs.db", nullptr);
      ASSERT_TRUE(prefs) << c.name;
      prefs->SetInt("Coins", c.coins);
    }
    const SimResult r = Run("--levels 1 --seconds 60");
    EXPECT_EQ(r.code, 1) << c.name << "\n" << r.err;
    EXPECT_NE(r.err.find("donut-sim: " + c.reason), std::string::npos) << c.name << "\n" << r.err;
    const auto summaries = Summaries();
    ASSERT_EQ(summaries.size(), 1u) << c.name;
    EXPECT_EQ(summaries[0]["played"], 0) << c.name;
  }
}

}  // namespace
}  // namespace tools::bot_test
