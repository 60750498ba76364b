// The stand-ins' script actions (how the user treats ads, fill, failures, reward order) are checked
// before a run and change the networks when applied; and a seeded run of the stand-ins answers the
// same way every time.
#include <algorithm>

#include "platform/sim/script.h"
#include "tests/monetization/networks/network_test_support.h"

namespace monetization::test {
namespace {

class AdSimScriptTest : public NetworkTest {
 protected:
  AdSimScriptTest() { sim::AddAdScriptActions(actions_); }
  std::optional<sim::Script> Parse(const std::string& steps, std::string* error) {
    return sim::ParseScript("{\"steps\": [" + steps + "]}", actions_, error);
  }
  void Apply(const std::string& steps) {
    std::string error;
    auto script = Parse(steps, &error);
    // A failed ASSERT returns from Apply only, not from the test, but it does keep the empty
    // script from being dereferenced below.
    ASSERT_TRUE(script) << error;
    for (const sim::ScriptStep& s : script->steps) actions_.ApplyStep(eng_, s);
  }
  sim::ScriptActions actions_;
};

// The steps cover unknown words, wrong types, values out of range (a fill of 1.5, a latency of
// -1), an unknown network name and one network nested inside another.
TEST_F(AdSimScriptTest, MalformedStepsAreRefusedBeforeAnythingRuns) {
  const char* bad[] = {
      R"({"at": 1, "ads": {"user": "skip"}})",        R"({"at": 1, "ads": {"user": 3}})",
      R"({"at": 1, "ads": {"fill": 1.5}})",           R"({"at": 1, "ads": {"fill": "full"}})",
      R"({"at": 1, "ads": {"fail": "crash"}})",       R"({"at": 1, "ads": {"reward_order": "never"}})",
      R"({"at": 1, "ads": {"unity": {"fill": 0}}})",  R"({"at": 1, "ads": 0.5})",
      R"({"at": 1, "ads": {"latency": -1}})",         R"({"at": 1, "ad_banner": "swipe"})",
      R"({"at": 1, "ad_act": "watch_twice"})",        R"({"at": 1, "ads": {"max": {"fill": 2}}})",
      R"({"at": 1, "ads": {"max": {"admob": {}}}})",  R"({"at": 1, "ad_act": {}})",
  };
  for (const char* step : bad) {
    std::string error;
    EXPECT_FALSE(Parse(step, &error)) << step;
    // Each script holds a single step, so the error must name it by its zero-based index.
    EXPECT_NE(error.find("step 0"), std::string::npos) << error;
  }
}

// Members directly under "ads" reach both networks, while those under "max" or "admob" reach that
// one alone. So fill is 0.25 on both, but only MAX closes early and only AdMob fails to show.
TEST_F(AdSimScriptTest, StepsChangeOneOrBothNetworks) {
  Apply(R"({"at": 0, "ads": {"fill": 0.25, "reward_order": "hidden_then_reward", "revenue": 0.01,
                            "max": {"user": "close_early"}, "admob": {"fail": "show", "latency": 2}}})");
  const sim::AdSimSettings max = MaxSim().Settings(), admob = AdmobSim().Settings();
  EXPECT_EQ(max.fill, 0.25);
  EXPECT_EQ(admob.fill, 0.25);
  EXPECT_EQ(max.user, sim::AdUserAction::CloseEarly);
  EXPECT_EQ(admob.user, sim::AdUserAction::Watch);
  EXPECT_EQ(max.fail, sim::AdFailMode::None);
  EXPECT_EQ(admob.fail, sim::AdFailMode::Show);
  EXPECT_EQ(max.reward_order, sim::RewardOrder::HiddenThenReward);
  EXPECT_EQ(admob.reward_order, sim::RewardOrder::HiddenThenReward);
  EXPECT_EQ(admob.latency, 2);
  // AdMob's latency of 2 must not leak over; MAX keeps its default.
  EXPECT_EQ(max.latency, sim::DefaultMaxSimSettings().latency);
  EXPECT_EQ(max.revenue, 0.01);
}

TEST_F(AdSimScriptTest, ActingOnTheAdUpNowClosesItWithoutAReward) {
  MakeHub(PlainSettings());
  Step();
  StartNetworks();
  ASSERT_TRUE(RunUntil([&] { return max_->HasRewarded(false); }, 10));
  int paid = 0;
  ASSERT_TRUE(hub_->ShowRewarded([&] { ++paid; }, "GamePlay_Unicorn"));
  // Gives the ad time to come up, as the step below acts on the ad on screen and not on later
  // ones.
  RunFor(1);
  Apply(R"({"at": 0, "ad_act": "close_early"})");
  RunFor(1);
  EXPECT_TRUE(FullScreenOnScreen().empty());
  EXPECT_EQ(paid, 0);
  EXPECT_FALSE(FullScreenAds::AnyShowing());
}

TEST_F(AdSimScriptTest, ALoadFailureOnDemandIsAnErrorNotANoFill) {
  MakeHub(PlainSettings());
  Step();
  // Applied before the networks start, so their very first loads already fail.
  Apply(R"({"at": 0, "ads": {"max": {"fail": "load"}}})");
  StartNetworks();
  RunFor(3);
  for (const auto& r : MaxSim().Journal()) {
    if (r.kind == "load_failed") {
      EXPECT_EQ(r.detail, "Internal error") << r.unit;
    }
  }
  // The loop above passes on a journal without failures, so this makes sure there were some to
  // look at.
  EXPECT_GE(MaxSim().Count("load_failed"), 2);
  EXPECT_EQ(MaxSim().Count("loaded", sim::SimAdFormat::Interstitial), 0);
}

// The journal of a run, times counted from its first line (in hundredths): what was asked and
// answered, and when. Answers due at the same moment come from different workers in either order,
// so lines are sorted (the time leads each line).
std::vector<std::string> JournalOf(const sim::AdNetworkSim& n) {
  std::vector<std::string> out;
  const auto journal = n.Journal();
  // Times are rounded to hundredths from the first line, so one 0.25 s later starts with "25". An
  // empty journal never gets as far as front().
  for (const auto& r : journal)
    out.push_back(std::to_string(std::llround((r.t - journal.front().t) * 100)) + " " + r.kind + " " + r.unit + " " +
                  r.detail);
  // The order is textual, so "100" comes before "20"; that is enough, because both sides of a
  // comparison are sorted alike.
  std::sort(out.begin(), out.end());
  return out;
}

TEST_F(AdSimScriptTest, ASeededRunAnswersTheSameEveryTime) {
  auto run = [&](uint64_t seed) {
    // Resets the fixture between runs within one test. The framework's own SetUp and TearDown
    // still pair up around these calls.
    TearDown();
    SetUp();
    MakeHub(PlainSettings());
    for (sim::AdNetworkSim* n : {&MaxSim(), &AdmobSim()})
      n->Update([&](sim::AdSimSettings& s) {
        // With half the requests filled, the outcome depends on the random draws, which gives the
        // seed something to decide.
        s.fill = 0.5;
        s.seed += seed;
      });
    Step();
    StartNetworks();
    for (int i = 0; i < 20; ++i) {
      hub_->ShowInterstitial("InGame_Restart", false);
      hub_->ShowBanner();
      RunFor(3);
    }
    std::vector<std::string> j = JournalOf(MaxSim());
    // The prefix keeps AdMob's lines distinct from MAX's, so an answer moving from one network to
    // the other would be noticed.
    for (std::string& line : JournalOf(AdmobSim())) j.push_back("admob " + line);
    DestroyHub();
    return j;
  };
  const std::vector<std::string> first = run(0);
  EXPECT_EQ(run(0), first);
  // Another seed has to change the journal; otherwise the equality above could hold without any
  // randomness involved.
  EXPECT_NE(run(7), first);
  // Rules out two runs that match only because almost nothing happened in the 60 s.
  EXPECT_GT(first.size(), 50u);
}

}  // namespace
}  // namespace monetization::test
