// The bot players, recordings and the balance runner through the real donut-sim binary and the
// shipped content: bad command lines are refused with the reason, a sharp bot completes level 1
// and a clumsy one fails on the way, failures at the finish count as the bot's fails (and a sharp
// bot clears level 2's paired fryers), a bot's recording replays to the same event log, and a
// balance run gives the same report whatever the number of jobs or shards, with its page drawn in
// Chromium.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <unistd.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "platform/engine/prefs.h"
#include "support/run_sim.h"
#include "support/temp_dir.h"

namespace tools::bot_test {
namespace {

using testing_support::RunSim;
using testing_support::SimResult;
using testing_support::Slurp;

const std::string kContent = std::string(" --content ") + DONUT_SOURCE_DIR + "/content";
const std::string kClock = " --clock 2026-03-02T10:00";

class BotInDonutSim : public ::testing::Test {
 protected:
  SimResult Run(const std::string& args) { return RunSim(args + kContent, dir_.Path()); }
  std::string Dir(const std::string& name) const { return (dir_.Path() / name).string(); }

  // The launch summaries the bot wrote in a data folder.
  std::vector<nlohmann::json> Summaries(const std::string& data) const {
    std::vector<nlohmann::json> out;
    std::istringstream lines(Slurp(std::filesystem::path(data) / "bot.jsonl"));
    for (std::string line; std::getline(lines, line);)
      if (!line.empty()) out.push_back(nlohmann::json::parse(line, nullptr, false));
    return out;
  }

  // events.jsonl without the fields that depend on the wall clock of the machine, sorted: lines of
  // one frame written by several SDK threads come in either order (the time leads each line).
  std::vector<std::string> Events(const std::string& data) const {
    std::vector<std::string> out;
    std::istringstream lines(Slurp(std::filesystem::path(data) / "events.jsonl"));
    for (std::string line; std::getline(lines, line);) {
      auto j = nlohmann::ordered_json::parse(line, nullptr, false);
      if (!j.is_object()) continue;
      for (const char* wall : {"wall_time", "timestamp", "fetch_time"}) j.erase(wall);
      out.push_back(j.dump());
    }
    std::sort(out.begin(), out.end());
    return out;
  }

  testing_support::TempDir dir_;
};

TEST_F(BotInDonutSim, BadCommandLinesAreRefusedWithTheReason) {
  const std::string data = " --data " + Dir("d");
  const std::string out = " --out " + Dir("o");
  struct Case {
    std::string args, message;
  } cases[] = {
      {"run" + data + " --bot nobody", "known bots: steady"},
      {"run" + data + " --bot steady --skill 1.5", "--skill takes a number from 0 to 1"},
      {"run" + data + " --bot steady --skill x", "--skill takes a number from 0 to 1"},
      {"run" + data + " --skill 0.5", "--skill needs --bot NAME"},
      {"run" + data + " --levels 2", "--levels needs --bot NAME"},
      {"run" + data + " --bot steady --offers x", "--offers takes a number, 0 or more"},
      {"run" + data + " --offers 1", "a bot option needs --bot NAME"},
      {"balance --players 2 --levels 1 --offers -1" + out, "--offers takes a number, 0 or more"},
      {"balance --players 0 --levels 1" + out, "--players takes a whole number above 0"},
      {"balance --players 2 --levels 1", "--out DIR is required"},
      {"balance --players 2" + out, "balance needs --players N and --levels K"},
      {"balance --players 2 --levels 1 --skill-mix 2" + out, "a skill is a number from 0 to 1"},
      {"balance --players 2 --levels 1 --skill-mix 0.5:0" + out, "a weight is a number above 0"},
      {"balance --players 2 --levels 1 --difficulty 1 --difficulty 2 --difficulty 3" + out, "at most twice"},
      {"balance --players 2 --levels 1 --bot nobody" + out, "known bots: steady"},
      {"balance --players 2 --levels 1 --frobnicate 1" + out, "unknown option --frobnicate"},
  };
  for (const Case& c : cases) {
    const SimResult r = Run(c.args);
    EXPECT_EQ(r.code, 2) << c.args;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << "\n" << r.err;
  }
  EXPECT_FALSE(std::filesystem::exists(Dir("o") + "/report.json"));
}

TEST_F(BotInDonutSim, SharpBotCompletesLevelOneAndClumsyBotFails) {
  const SimResult sharp = Run("run --data " + Dir("sharp") + " --bot steady --skill 1 --levels 1 --seed 3" + kClock);
  ASSERT_EQ(sharp.code, 0) << sharp.err;
  const auto s = Summaries(Dir("sharp"));
  ASSERT_EQ(s.size(), 1u);
  EXPECT_EQ(s[0]["completed"], 1);
  EXPECT_FALSE(s[0]["quit"].get<bool>());
  const std::string sharp_events = Slurp(Dir("sharp") + "/events.jsonl");
  EXPECT_NE(sharp_events.find(R"({\"LVL_1\":\"Complete\"})"), std::string::npos);

  const SimResult clumsy = Run("run --data " + Dir("clumsy") + " --bot steady --skill 0 --levels 1 --seed 4" + kClock);
  ASSERT_EQ(clumsy.code, 0) << clumsy.err;
  const std::string clumsy_events = Slurp(Dir("clumsy") + "/events.jsonl");
  EXPECT_NE(clumsy_events.find(R"({\"LVL_1\":{\"Fail\":)"), std::string::npos);
}

// A failure at the finish shows no fail screen (the level restarts by itself); the bot must still
// count it, or its summary and its giving up after failures miss most of a hard level's failures.
// On the way, the sharp bot passes level 2's good fryer without grazing the bad one beside it.
TEST_F(BotInDonutSim, FailuresAtTheFinishCountAsFails) {
  const SimResult r = Run("run --data " + Dir("d") + " --bot steady --skill 1 --levels 3 --seed 4" + kClock);
  ASSERT_EQ(r.code, 0) << r.err;
  int reported = 0, at_finish = 0, on_level_2 = 0;
  std::istringstream lines(Slurp(Dir("d") + "/events.jsonl"));
  for (std::string line; std::getline(lines, line);) {
    const auto j = nlohmann::json::parse(line, nullptr, false);
    if (!j.is_object() || j.value("service", "") != "AppMetrica" || j.value("name", "") != "GameData") continue;
    const auto report = nlohmann::json::parse(j.value("json", ""), nullptr, false);
    for (const auto& [level, outcome] : report.items())
      if (outcome.is_object() && outcome.contains("Fail")) {
        ++reported;
        at_finish += outcome["Fail"] == "FinishAnim" ? 1 : 0;
        on_level_2 += level == "LVL_2" ? 1 : 0;
      }
  }
  EXPECT_EQ(on_level_2, 0);
  ASSERT_GT(at_finish, 0) << "the run no longer fails at the finish; pick a seed that does";
  const auto s = Summaries(Dir("d"));
  ASSERT_EQ(s.size(), 1u);
  EXPECT_EQ(s[0]["fails"], reported);
}

TEST_F(BotInDonutSim, RecordedBotRunReplaysToTheSameEvents) {
  const std::string rec = Dir("bot.json");
  const SimResult bot =
      Run("run --data " + Dir("a") + " --bot greedy --skill 0.6 --levels 1 --seed 11 --record " + rec + kClock);
  ASSERT_EQ(bot.code, 0) << bot.err;
  const auto s = Summaries(Dir("a"));
  ASSERT_EQ(s.size(), 1u);
  // The bot's last look is before the run's last frame.
  const double seconds = s[0]["seconds"].get<double>() + 1.0 / 60.0;
  std::ostringstream secs;
  secs.precision(17);
  secs << seconds;
  const SimResult replay = Run("run --data " + Dir("b") + " --script " + rec + " --seed 11 --seconds " + secs.str() + kClock);
  ASSERT_EQ(replay.code, 0) << replay.err;
  EXPECT_EQ(bot.out, replay.out);  // same frames, scene and object count
  const auto a = Events(Dir("a")), b = Events(Dir("b"));
  ASSERT_GT(a.size(), 5u);
  EXPECT_EQ(a, b);
  // The replay's own recording is the same script.
  const SimResult again = Run("run --data " + Dir("c") + " --script " + rec + " --seed 11 --seconds " + secs.str() +
                              " --record " + Dir("again.json") + kClock);
  ASSERT_EQ(again.code, 0) << again.err;
  EXPECT_EQ(nlohmann::json::parse(Slurp(rec)), nlohmann::json::parse(Slurp(Dir("again.json"))));
}

// Also: the hard string (bad machines, every optional hazard) completes fewer first tries.
TEST_F(BotInDonutSim, BalanceReportIsTheSameWhateverTheJobs) {
  const std::string common = "balance --players 4 --levels 1 --skill-mix 0.2,0.9 --seed 4 "
                             "--difficulty 0000000000 --difficulty 9999999999";
  const SimResult one = Run(common + " --jobs 1 --out " + Dir("one"));
  ASSERT_EQ(one.code, 0) << one.err;
  const SimResult three = Run(common + " --jobs 4 --out " + Dir("three"));
  ASSERT_EQ(three.code, 0) << three.err;
  EXPECT_NE(one.err.find("4/8 players"), std::string::npos) << one.err;  // the progress bar
  const std::string report = Slurp(Dir("one") + "/report.json");
  EXPECT_EQ(report, Slurp(Dir("three") + "/report.json"));
  const auto j = nlohmann::json::parse(report);
  ASSERT_EQ(j["runs"].size(), 2u);
  EXPECT_EQ(j["runs"][1]["difficulty"], "9999999999");
  ASSERT_EQ(j["runs"][0]["levels"].size(), 1u);
  const auto& easy = j["runs"][0]["levels"][0];
  const auto& hard = j["runs"][1]["levels"][0];
  EXPECT_EQ(easy["players"], 4);
  EXPECT_GE(easy["attempts"].get<int>(), 4);
  EXPECT_GT(easy["first_try_completion"].get<double>(), hard["first_try_completion"].get<double>());
  const std::string html = Slurp(Dir("one") + "/report.html");
  EXPECT_NE(html.find("<svg"), std::string::npos);
  EXPECT_EQ(html.find("http://"), html.find("http://www.w3.org/2000/svg"));  // nothing to fetch
  EXPECT_EQ(html.find("https://"), std::string::npos);
}

// Players are numbered and seeded alone, so shards played apart and merged give the very bytes of
// one run: 5 players over 4 shards, so that one shard holds two and the others one.
TEST_F(BotInDonutSim, MergedShardsGiveTheUnshardedReport) {
  const std::string common = "balance --players 5 --levels 2 --skill-mix 0.3,0.9 --seed 6 "
                             "--difficulty 0000000000 --difficulty 9999999999 --jobs 4";
  const SimResult whole = Run(common + " --out " + Dir("whole"));
  ASSERT_EQ(whole.code, 0) << whole.err;
  std::string merge = "balance-merge " + Dir("merged");
  for (int k = 4; k >= 1; --k) {  // any order of folders
    const std::string dir = Dir("s" + std::to_string(k));
    const SimResult shard = Run(common + " --shard " + std::to_string(k) + "/4 --out " + dir);
    ASSERT_EQ(shard.code, 0) << shard.err;
    EXPECT_FALSE(std::filesystem::exists(dir + "/report.json")) << "a shard alone is not a report";
    merge += " " + dir;
  }
  const SimResult merged = RunSim(merge, dir_.Path());
  ASSERT_EQ(merged.code, 0) << merged.err;
  const std::string report = Slurp(Dir("whole") + "/report.json");
  EXPECT_EQ(report, Slurp(Dir("merged") + "/report.json"));
  EXPECT_EQ(Slurp(Dir("whole") + "/report.html"), Slurp(Dir("merged") + "/report.html"));
  const auto j = nlohmann::json::parse(report);
  ASSERT_EQ(j["runs"].size(), 2u);
  for (const auto& run : j["runs"]) {
    ASSERT_EQ(run["players"].size(), 5u);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(run["players"][i]["player"], i);
  }
}

// What a merge refuses: shard sets that are not one run's, whole (2), and damaged files (1); and a
// bad --shard. Nothing is written then.
TEST_F(BotInDonutSim, MergeRefusesIncompleteMixedOrDamagedShards) {
  const std::string common = "balance --players 2 --levels 1 --skill-mix 0.9 --seed 3";
  ASSERT_EQ(Run(common + " --shard 1/2 --out " + Dir("a1")).code, 0);
  ASSERT_EQ(Run(common + " --shard 2/2 --out " + Dir("a2")).code, 0);
  ASSERT_EQ(Run(common + " --shard 2/2 --seed 4 --out " + Dir("other2")).code, 0);
  // A copy of shard 2 whose players list lost its player, and one cut short.
  const std::string shard2 = Slurp(Dir("a2") + "/shard.json");
  auto lacking = nlohmann::ordered_json::parse(shard2);
  lacking["players"][0] = nlohmann::ordered_json::array();
  std::filesystem::create_directories(Dir("lacking"));
  std::ofstream(Dir("lacking") + "/shard.json") << lacking.dump();
  std::filesystem::create_directories(Dir("cut"));
  std::ofstream(Dir("cut") + "/shard.json") << shard2.substr(0, shard2.size() / 2);
  std::filesystem::create_directories(Dir("empty"));

  struct Case {
    std::string args;
    int code;
    std::string message;
  } cases[] = {
      {common + " --shard 0/2 --out " + Dir("x"), 2, "--shard takes shard K of N shards"},
      {common + " --shard 3/2 --out " + Dir("x"), 2, "--shard takes shard K of N shards"},
      {common + " --shard 2 --out " + Dir("x"), 2, "write it as --shard 1/4"},
      {common + " --shard 1/0 --out " + Dir("x"), 2, "--shard takes"},
      {"balance-merge " + Dir("x"), 2, "needs OUT and at least one shard folder"},
      {"balance-merge " + Dir("x") + " --jobs 2", 2, "takes folders"},
      {"balance-merge " + Dir("x") + " " + Dir("a1"), 2, "shard 2 of 2 missing"},
      {"balance-merge " + Dir("x") + " " + Dir("a1") + " " + Dir("a1"), 2, "shard 1/2 is given twice"},
      {"balance-merge " + Dir("x") + " " + Dir("a1") + " " + Dir("other2"), 2, "a shard of another run"},
      {"balance-merge " + Dir("x") + " " + Dir("a1") + " " + Dir("lacking"), 1, "lacks players of its shard"},
      {"balance-merge " + Dir("x") + " " + Dir("a1") + " " + Dir("cut"), 1, "is damaged or not a balance shard"},
      {"balance-merge " + Dir("x") + " " + Dir("a1") + " " + Dir("empty"), 1, "cannot be read"},
  };
  for (const Case& c : cases) {
    const SimResult r = c.args.rfind("balance-merge", 0) == 0 ? RunSim(c.args, dir_.Path()) : Run(c.args);
    EXPECT_EQ(r.code, c.code) << c.args << "\n" << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << "\n" << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << "one message: " << r.err;
    EXPECT_FALSE(std::filesystem::exists(Dir("x") + "/report.json")) << c.args;
  }
  // The whole set merges.
  const SimResult ok = RunSim("balance-merge " + Dir("x") + " " + Dir("a2") + " " + Dir("a1"), dir_.Path());
  EXPECT_EQ(ok.code, 0) << ok.err;
  EXPECT_TRUE(std::filesystem::exists(Dir("x") + "/report.html"));
}

// The offers a bot takes, at its style's chances scaled by --offers: none at 0; at 10 (every
// chance 1) the revives the fail screen offers show in the report, which once counted none.
TEST_F(BotInDonutSim, BalanceReportCountsTheOffersTheBotsTake) {
  const std::string common = "balance --players 4 --levels 3 --skill-mix 0.2 --seed 2 --jobs 4";
  for (const char* offers : {"0", "10"}) {
    SCOPED_TRACE(std::string("--offers ") + offers);
    const std::string out = Dir(std::string("o") + offers);
    const SimResult r = Run(common + " --offers " + offers + " --out " + out);
    ASSERT_EQ(r.code, 0) << r.err;
    const auto j = nlohmann::json::parse(Slurp(out + "/report.json"));
    const double chance = offers == std::string("0") ? 0.0 : 1.0;
    for (const char* rate : {"revive", "multiplier", "magnet", "rewarded_machine"})
      EXPECT_EQ(j["settings"]["bot_rates"][rate], chance) << rate;
    int revives = 0, taken = 0, revive_offers = 0;
    for (const auto& l : j["runs"][0]["levels"]) {
      for (const auto& [offer, count] : l["offers"].items()) {
        taken += count.get<int>();
        revives += offer == "revive" ? count.get<int>() : 0;
      }
      int at_finish = 0;
      for (const auto& [reason, count] : l["fail_reasons"].items())
        at_finish += reason == "FinishAnim" || reason == "BeforeAnim" ? count.get<int>() : 0;
      revive_offers += l["fails"].get<int>() - at_finish;
    }
    ASSERT_GT(revive_offers, 0) << "no failure with a fail screen; pick a seed with one";
    if (chance == 0) {
      EXPECT_EQ(taken, 0);
    } else {
      EXPECT_GT(revives, 0);
      EXPECT_GT(taken, revives);  // the multiplier too
    }
    EXPECT_NE(Slurp(out + "/report.html").find("no player data exists to fit them"), std::string::npos);
  }
}

// Level 15's rewarded unicorn machine in the middle of the road: a bot that takes every offer
// steers through it and watches its video; one that takes none steers clear (and of the magnet).
TEST_F(BotInDonutSim, BotTakesOrLeavesTheTrackOffers) {
  for (const char* offers : {"0", "10"}) {
    SCOPED_TRACE(std::string("--offers ") + offers);
    const std::string data = Dir(std::string("l15_") + offers);
    ASSERT_TRUE(testing_support::AcceptedInstall(data));
    {
      auto prefs = engine::Prefs::Open(std::filesystem::path(data) / "prefs.db", nullptr);
      ASSERT_TRUE(prefs);
      prefs->SetInt("LevelNo", 14);
      prefs->SetInt("VisibleLevelId", 14);
    }
    const SimResult r = Run("run --data " + data + " --bot greedy --skill 1 --levels 1 --seed 5 --offers " + offers + kClock);
    ASSERT_EQ(r.code, 0) << r.err;
    const std::string events = Slurp(data + "/events.jsonl");
    ASSERT_NE(events.find(R"({\"LVL_15\":\"Start\"})"), std::string::npos);
    if (offers == std::string("0"))
      EXPECT_EQ(events.find("\"gameplay_"), std::string::npos) << "a track offer's video was shown";
    else
      EXPECT_NE(events.find("\"gameplay_unicorn\""), std::string::npos);
  }
}

TEST_F(BotInDonutSim, ReportPageRendersInHeadlessChromium) {
  if (std::system("command -v chromium >/dev/null 2>&1") != 0) GTEST_SKIP() << "chromium is not installed (scripts/bootstrap installs it)";
  const SimResult r = Run("balance --players 2 --levels 1 --seed 2 --jobs 2 --out " + Dir("r"));
  ASSERT_EQ(r.code, 0) << r.err;
  const std::string shot = Dir("shot.png");
  const std::string cmd = "timeout 30 chromium --headless --disable-gpu --no-first-run --no-default-browser-check "
                          "--disable-background-networking --disable-component-update --disable-sync "
                          "--user-data-dir=" + Dir("profile") + (geteuid() == 0 ? " --no-sandbox" : "") +
                          " --screenshot=" + shot + " --window-size=1200,900 file://" + Dir("r") +
                          "/report.html >" + Dir("chromium.log") + " 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << Slurp(Dir("chromium.log"));
  const std::string png = Slurp(shot);
  ASSERT_GT(png.size(), 8u);
  EXPECT_EQ(png.substr(1, 3), "PNG");
  // A blank or failed page compresses to a few kilobytes; the charts and tables do not.
  EXPECT_GT(png.size(), 20000u);
}

}  // namespace
}  // namespace tools::bot_test
