// Loads that do not fill: MAX retries an interstitial or rewarded load once, 2 s later, AdMob waits
// for the next request, nothing loads in a tight loop, and one ad unit never has two loads in flight
// however often the game asks.
#include <functional>

#include "tests/monetization/networks/network_test_support.h"

namespace monetization::test {
namespace {

class RetryTest : public NetworkTest {
 protected:
  void StartWithFill(double max_fill, double admob_fill) {
    MakeHub(PlainSettings());
    MaxSim().Update([&](sim::AdSimSettings& s) { s.fill = max_fill; });
    AdmobSim().Update([&](sim::AdSimSettings& s) { s.fill = admob_fill; });
    Step();
    StartNetworks();
  }
  // Times of the journal lines of one kind and unit.
  static std::vector<double> Times(const sim::AdNetworkSim& n, const std::string& kind, const std::string& unit) {
    std::vector<double> out;
    for (const auto& r : n.Journal())
      if (r.kind == kind && r.unit == unit) out.push_back(r.t);
    return out;
  }
};

TEST_F(RetryTest, MaxRetriesAFailedLoadOnceTwoSecondsLater) {
  StartWithFill(0, 1);
  RunFor(60);
  for (const std::string& unit : {kMaxInter, kMaxRewarded}) {
    SCOPED_TRACE(unit);
    const std::vector<double> loads = Times(MaxSim(), "load", unit);
    const std::vector<double> failures = Times(MaxSim(), "load_failed", unit);
    ASSERT_EQ(loads.size(), 2u);
    ASSERT_EQ(failures.size(), 2u);
    // The failure is drained in the next frame; the retry is due 2 s of scaled time after that.
    EXPECT_NEAR(loads[1] - failures[0], 2.1, 0.15);
  }
  // The first rewarded load waits 5 s after the SDK is up.
  const double up = Times(MaxSim(), "initialized", "").at(0);
  EXPECT_NEAR(Times(MaxSim(), "load", kMaxRewarded).at(0) - up, 5.1, 0.15);
  EXPECT_EQ(MaxSim().PeakLoadsInFlight(kMaxInter), 1);
}

TEST_F(RetryTest, AdmobDoesNotRetryOnItsOwn) {
  StartWithFill(1, 0);
  RunFor(60);
  for (const std::string& unit : {kAdmobInter, kAdmobRewarded, kAdmobAppOpen})
    EXPECT_EQ(AdmobSim().Count("load", std::nullopt, unit), 1) << unit;
}

TEST_F(RetryTest, AFoundAdRearmsTheSingleRetry) {
  StartWithFill(0, 1);
  RunFor(10);
  ASSERT_EQ(MaxSim().Count("load", std::nullopt, kMaxInter), 2);
  ASSERT_FALSE(max_->reqInterstitialOnFail);
  MaxSim().Update([](sim::AdSimSettings& s) {
    s.fill = 1;
    s.watch_seconds = 2;
  });
  EXPECT_FALSE(max_->HasInterstitial(true));  // no ad ready: a load starts
  ASSERT_TRUE(RunUntil([&] { return max_->HasInterstitial(false); }, 5));
  EXPECT_TRUE(max_->reqInterstitialOnFail);
  MaxSim().Update([](sim::AdSimSettings& s) { s.fill = 0; });
  hub_->ShowInterstitial("LevelComplete", false);
  RunFor(20);  // watched, hidden, the next load fails and is retried once
  EXPECT_EQ(MaxSim().Count("load", std::nullopt, kMaxInter), 3 + 2);
}

TEST_F(RetryTest, AvailabilityWithoutARequestNeverLoads) {
  StartWithFill(1, 1);
  RunFor(10);
  for (AdNetworkBase* n : std::vector<AdNetworkBase*>{max_, admob_}) {
    ASSERT_TRUE(n->HasInterstitial(false));
    ASSERT_TRUE(n->HasRewarded(false));
  }
  const int max_loads = MaxSim().Count("load"), admob_loads = AdmobSim().Count("load", sim::SimAdFormat::Interstitial);
  for (int i = 0; i < 5; ++i) {
    max_->HasInterstitial(true);
    admob_->HasInterstitial(true);
    hub_->HasInterstitial();
    hub_->HasRewarded();
    Step();
  }
  EXPECT_EQ(MaxSim().Count("load"), max_loads) << "ads are ready: nothing to load";
  EXPECT_EQ(AdmobSim().Count("load", sim::SimAdFormat::Interstitial), admob_loads);
}

// One row: the game asks a network for an ad every frame while the network never fills.
struct EagerCase {
  const char* name;
  std::function<bool(AdNetworkBase&)> ask;
  bool max;
  std::string unit;
};

class EagerRequestTest : public RetryTest, public testing::WithParamInterface<EagerCase> {};

TEST_P(EagerRequestTest, NeverHasTwoLoadsOfAUnitInFlightNorLoadsInATightLoop) {
  const EagerCase& c = GetParam();
  StartWithFill(0, 0);
  for (sim::AdNetworkSim* n : {&MaxSim(), &AdmobSim()}) n->Update([](sim::AdSimSettings& s) { s.latency = 0.5; });
  AdNetworkBase& network = c.max ? static_cast<AdNetworkBase&>(*max_) : *admob_;
  sim::AdNetworkSim& net = c.max ? MaxSim() : AdmobSim();
  const int before = net.Count("load", std::nullopt, c.unit);
  const double seconds = 20;
  int asks = 0;
  for (double t = 0; t < seconds; t += 1.0 / 60) {
    c.ask(network);
    ++asks;
    Step(1.0f / 60);
  }
  const int loads = net.Count("load", std::nullopt, c.unit) - before;
  EXPECT_EQ(net.PeakLoadsInFlight(c.unit), 1);
  EXPECT_EQ(net.Count("load_ignored", std::nullopt, c.unit), 0);
  // At most one new load per answered one (0.5 s each), against 1200 asks.
  EXPECT_LE(loads, static_cast<int>(seconds / 0.5) + 2) << asks << " asks";
  EXPECT_GE(loads, 1);
}

INSTANTIATE_TEST_SUITE_P(
    EveryFrame, EagerRequestTest,
    testing::Values(EagerCase{"MaxInterstitial", [](AdNetworkBase& n) { return n.HasInterstitial(true); }, true, kMaxInter},
                    EagerCase{"MaxRewarded", [](AdNetworkBase& n) { return n.HasRewarded(true); }, true, kMaxRewarded},
                    EagerCase{"AdmobInterstitial", [](AdNetworkBase& n) { return n.HasInterstitial(true); }, false,
                              kAdmobInter},
                    EagerCase{"AdmobRewarded", [](AdNetworkBase& n) { return n.HasRewarded(true); }, false,
                              kAdmobRewarded},
                    EagerCase{"AdmobAppOpen", [](AdNetworkBase& n) {
                                n.ShowAppOpen();
                                return false;
                              },
                              false, kAdmobAppOpen}),
    [](const testing::TestParamInfo<EagerCase>& row) { return std::string(row.param.name); });

TEST_F(RetryTest, GameRequestsThroughTheHubLoadAtMostOncePerRequest) {
  StartWithFill(0, 0);
  const int max_before = MaxSim().Count("load", std::nullopt, kMaxInter);
  const int admob_before = AdmobSim().Count("load", std::nullopt, kAdmobInter);
  const int requests = 30;
  for (int i = 0; i < requests; ++i) {
    hub_->ShowInterstitial("InGame_Restart", false);
    RunFor(1);
  }
  EXPECT_TRUE(FullScreenOnScreen().empty());
  EXPECT_LE(MaxSim().Count("load", std::nullopt, kMaxInter) - max_before, requests + 1);
  EXPECT_LE(AdmobSim().Count("load", std::nullopt, kAdmobInter) - admob_before, requests);
  EXPECT_EQ(MaxSim().PeakLoadsInFlight(kMaxInter), 1);
  EXPECT_EQ(AdmobSim().PeakLoadsInFlight(kAdmobInter), 1);
}

}  // namespace
}  // namespace monetization::test
