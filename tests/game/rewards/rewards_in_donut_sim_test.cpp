// The shipped calendar through the real donut-sim binary: three launches on one data folder with
// --clock a day apart claim three days in a row (a second claim the same day pays nothing) and take
// the welcome-back gift that greets each later launch (50 more each time), a clock script step
// moves the day inside one run, and malformed clock input is refused.
#include <gtest/gtest.h>

#include "monetization/core/ad_constants.h"
#include "platform/engine/prefs.h"
#include "support/run_sim.h"
#include "support/temp_dir.h"

namespace game::rewards_test {
namespace {

using testing_support::RunSim;
using testing_support::SimResult;

constexpr const char* kDaily = "Canvas/MainMenu/Rewards/Buttons/Daily";
constexpr const char* kClaim = "Canvas/MainMenu/Rewards/Daily/Claim";
// After the first day the welcome-back gift greets each launch; it is taken before the calendar.
constexpr const char* kWelcomeCollect = "Canvas/MainMenu/Rewards/Welcome/Buttons/Collect";

class RewardsInDonutSim : public ::testing::Test {
 protected:
  SimResult Run(const std::string& args) { return RunSim(args, dir_.Path()); }
  std::string Data() const { return (dir_.Path() / "data").string(); }
  std::string Script(const std::string& name, const std::string& text) { return dir_.Write(name, text).string(); }
  int Stored(const std::string& key) {
    std::string error;
    auto prefs = engine::Prefs::Open(dir_.Path() / "data" / "prefs.db", &error);
    EXPECT_NE(prefs, nullptr) << error;
    return prefs ? prefs->GetInt(key, -1) : -1;
  }
  // The privacy policy was accepted on an earlier launch, so the splash goes on to the game scene.
  void SetUp() override {
    std::string error;
    auto prefs = engine::Prefs::Open(dir_.Path() / "data" / "prefs.db", &error);
    ASSERT_NE(prefs, nullptr) << error;
    prefs->SetInt(monetization::AdConstants::kPrivacyPolicyKey, 1);
  }
  std::string OpenAndClaim(double at) {
    return R"({"at": )" + std::to_string(at) + R"(, "click": ")" + kDaily + R"("}, {"at": )" + std::to_string(at + 0.7) +
           R"(, "click": ")" + kClaim + R"("})";
  }

  testing_support::TempDir dir_;
};

TEST_F(RewardsInDonutSim, ThreeLaunchesADayApartClaimThreeDaysInARow) {
  // From the second launch an app-open ad comes first (the game under it is stopped): the player
  // closes it early, and the panels come after it.
  const std::string claim = Script("claim.json", R"({"steps": [{"at": 0, "ads": {"user": "close_early"}}, {"at": 14.3, "click": ")" +
                                                        std::string(kWelcomeCollect) + R"("}, )" + OpenAndClaim(19.7) + "]}");
  const char* clocks[] = {"2026-12-24T09:30", "2026-12-25T09:30", "2026-12-26T09:30"};
  const int calendar[] = {100, 250, 450};  // the shipped calendar's first three days
  const int welcome[] = {0, 50, 150};      // no gift on the first launch, then 50, then 100
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(clocks[i]);
    const SimResult r = Run("run --data " + Data() + " --clock " + clocks[i] + " --script " + claim);
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(Stored("Coins"), calendar[i] + welcome[i]);
    EXPECT_EQ(Stored("WelcomeCounter"), i == 0 ? -1 : i + 1);
    EXPECT_EQ(Stored("CollectedRewards"), i + 1);
    EXPECT_EQ(Stored("CollectionDay"), 24 + i);
    EXPECT_EQ(Stored("Day" + std::to_string(i + 1) + "_collected"), 1);
  }
  // Later on the third day: no more calendar cash; the third welcome-back gift (150) alone.
  const SimResult r = Run("run --data " + Data() + " --clock 2026-12-26T21:00 --script " + claim);
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(Stored("Coins"), 450 + 150 + 150);
  EXPECT_EQ(Stored("CollectedRewards"), 3);
}

TEST_F(RewardsInDonutSim, AClockStepMovesTheDayInsideOneRun) {
  const std::string script = Script("two_days.json", R"({"steps": [)" + OpenAndClaim(9) +
                                                         R"(, {"at": 11, "clock": "2026-12-25T08:00"}, {"at": 13.6, "click": ")" +
                                                         kWelcomeCollect + R"("}, )" + OpenAndClaim(19) + "]}");
  const SimResult r = Run("run --data " + Data() + " --clock 2026-12-24T23:00 --script " + script);
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(Stored("Coins"), 250 + 50) << "two days' cards and the first welcome-back gift";
  EXPECT_EQ(Stored("CollectionDay"), 25);
}

TEST_F(RewardsInDonutSim, MalformedClockInputIsRefused) {
  const struct {
    std::string args;
    const char* says;
  } cases[] = {
      {"--clock 2026-02-30T10:00", "--clock"},
      {"--clock tomorrow", "--clock"},
      {"--script " + Script("bad.json", R"({"steps": [{"at": 1, "clock": "2026-12-24"}]})"), "clock"},
      {"--script " + Script("bad2.json", R"({"steps": [{"at": 1, "clock": 5}]})"), "clock"},
  };
  for (const auto& c : cases) {
    const SimResult r = Run("run --data " + Data() + " " + c.args);
    EXPECT_EQ(r.code, 2) << c.args;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
  }
}

}  // namespace
}  // namespace game::rewards_test
