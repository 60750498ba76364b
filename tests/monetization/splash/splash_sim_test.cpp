// The shipped splash as a user meets it through donut-sim: a fresh install waits at the policy panel
// until Accept is clicked, then reaches the game scene with the hub started; the next launch goes
// straight through.
#include <gtest/gtest.h>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_sim.h"
#include "support/temp_dir.h"

namespace {

using testing_support::RunSim;
using testing_support::Slurp;

class SplashSimTest : public ::testing::Test {
 protected:
  testing_support::SimResult Run(const std::string& extra) {
    return RunSim("run --data " + (dir_.Path() / "data").string() + " --content " DONUT_SOURCE_DIR "/content " + extra,
                  dir_.Path());
  }
  std::string Log() const { return Slurp(dir_.Path() / "data" / "log.txt"); }
  static int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  }
  testing_support::TempDir dir_;
};

TEST_F(SplashSimTest, FreshInstallAcceptsByClickAndTheNextLaunchGoesStraightThrough) {
  const auto waiting = Run("--seconds 10");
  ASSERT_EQ(waiting.code, 0) << waiting.err;
  EXPECT_NE(waiting.out.find("scene 0"), std::string::npos) << waiting.out;
  EXPECT_EQ(Count(Log(), "Initializing OrvaneMonetization"), 0);

  dir_.Write("accept.json", R"({"steps": [{"at": 1, "click": "PolicyPanel/Box/Accept"}]})");
  const auto accepted = Run("--seconds 10 --script " + (dir_.Path() / "accept.json").string());
  ASSERT_EQ(accepted.code, 0) << accepted.err;
  EXPECT_NE(accepted.out.find("scene 1"), std::string::npos) << accepted.out;
  EXPECT_EQ(Count(Log(), "Initializing OrvaneMonetization"), 1);

  const auto prefs = RunSim("prefs --data " + (dir_.Path() / "data").string(), dir_.Path());
  EXPECT_NE(prefs.out.find("\"PrivacyPolicy\": 1"), std::string::npos) << prefs.out;

  const auto later = Run("--seconds 9");
  ASSERT_EQ(later.code, 0) << later.err;
  EXPECT_NE(later.out.find("scene 1"), std::string::npos) << later.out;
  EXPECT_EQ(Count(Log(), "Initializing OrvaneMonetization"), 2);
}

}  // namespace

// An accepted install launched with no connection: the no-internet pop-up holds the splash. Once the
// device is back online, a real tap on Retry (pointer steps, not a click step) lets it go on to the
// game; while still offline the same tap leaves it where it is.
TEST_F(SplashSimTest, AnOfflineLaunchGoesOnAfterATapOnRetryOnceOnline) {
  dir_.Write("accept.json", R"({"steps": [{"at": 0.5, "click": "PolicyPanel/Box/Accept"}]})");
  ASSERT_EQ(Run("--seconds 1 --script " + (dir_.Path() / "accept.json").string()).code, 0);
  // Retry's centre on the 1080 x 1920 screen of the profile, as fractions from the top-left.
  const std::string tap = R"({"at": 6, "pointer": "down", "x": 0.5, "y": 0.59375}, {"at": 6.1, "pointer": "up", "x": 0.5, "y": 0.59375})";
  const struct {
    const char* name;
    const char* online_step;
    const char* scene;
  } cases[] = {{"still offline", "", "scene 0"}, {"back online", R"({"at": 3, "online": true}, )", "scene 1"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    dir_.Write("retry.json", std::string(R"({"steps": [)") + c.online_step + tap + "]}");
    const auto run = Run("--profile eea_offline --seconds 20 --script " + (dir_.Path() / "retry.json").string());
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_NE(run.out.find(c.scene), std::string::npos) << run.out;
  }
}

// Quitting while the no-internet pop-up is up reports it hidden, at the time of the quit.
TEST_F(SplashSimTest, ThePopUpHiddenAtExitIsReportedAtTheTimeOfTheQuit) {
  dir_.Write("accept.json", R"({"steps": [{"at": 0.5, "click": "PolicyPanel/Box/Accept"}]})");
  ASSERT_EQ(Run("--seconds 1 --script " + (dir_.Path() / "accept.json").string()).code, 0);
  std::remove((dir_.Path() / "data" / "events.jsonl").string().c_str());
  ASSERT_EQ(Run("--profile eea_offline --seconds 5").code, 0);
  std::istringstream lines(Slurp(dir_.Path() / "data" / "events.jsonl"));
  std::vector<double> hidden_at;
  for (std::string line; std::getline(lines, line);)
    if (line.find(R"(\"InternetPopup\":\"Hide\")") != std::string::npos)
      hidden_at.push_back(nlohmann::json::parse(line)["t"].get<double>());
  ASSERT_EQ(hidden_at.size(), 1u);
  EXPECT_NEAR(hidden_at[0], 5.0, 0.05);
}
