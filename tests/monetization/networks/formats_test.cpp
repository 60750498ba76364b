// Every format of both networks loads and shows through the hub when the network fills, and a
// full-screen ad that closes is off the screen with the next one already asked for.
#include <functional>

#include "platform/sim/maker_android_sim.h"
#include "tests/monetization/networks/network_test_support.h"

namespace monetization::test {
namespace {

class FormatsTest;

struct FormatCase {
  const char* name;
  std::function<void(AdsRemoteSettings&, AdsManager&)> configure;  // before the hub starts
  std::function<bool(FormatsTest&)> ready;
  std::function<void(FormatsTest&)> show;
  std::string on_screen;  // "Network Format"
  bool full_screen;
  std::string unit;  // the unit that is shown (and, for full-screen ads, loaded again after)
};

// The members are made public for the rows' lambdas, which get the fixture by reference and have
// no access of their own.
class FormatsTest : public NetworkTest, public testing::WithParamInterface<FormatCase> {
 public:
  using NetworkTest::admob_;
  using NetworkTest::hub_;
  using NetworkTest::max_;
  using NetworkTest::Now;
};

TEST_P(FormatsTest, LoadsAndShowsWithAFilledNetwork) {
  const FormatCase& c = GetParam();
  AdsRemoteSettings settings = PlainSettings();
  // The hub is made without settings because a row may change both the settings and the hub's unit
  // ids. The result is stored before Step, ahead of the hub's start; a row that clears MaxBanner,
  // for example, thereby leaves the banner to AdMob.
  AdsManager& hub = MakeHub();
  c.configure(settings, hub);
  hub.DefaultAdsSettings = settings;
  // Short enough for a full-screen ad to finish within the test: it is checked at 1 s and must be
  // gone at 1 + 5 = 6 s.
  for (sim::AdNetworkSim* n : {&AdmobSim(), &MaxSim()}) n->Update([](sim::AdSimSettings& s) { s.watch_seconds = 4; });
  Step();
  StartNetworks();
  // The AdMob banner row reports ready at once, so for that row the time condition is the only
  // wait.
  ASSERT_TRUE(RunUntil([&] { return c.ready(*this) && Now() > 3.5; }, 20)) << "never ready";

  sim::AdNetworkSim& net = c.on_screen.rfind("MAX", 0) == 0 ? MaxSim() : AdmobSim();
  // Counted after the ad is ready and before it is shown, so loads made at start do not matter. If
  // one load came before, exactly two are expected after the close.
  const int loads_before = net.Count("load", std::nullopt, c.unit);
  c.show(*this);
  RunFor(1);
  const std::vector<std::string> expected{c.on_screen};
  if (c.full_screen) {
    EXPECT_EQ(FullScreenOnScreen(), expected);
    EXPECT_EQ(net.Count("opened", std::nullopt, c.unit), 1);
    // A full-screen ad is paid for exactly once. For views, which stay up, the branch below only
    // asks for at least one payment.
    EXPECT_EQ(net.Count("paid", std::nullopt, c.unit), 1);
    RunFor(5);
    EXPECT_TRUE(FullScreenOnScreen().empty());
    EXPECT_EQ(net.Count("closed", std::nullopt, c.unit), 1);
    EXPECT_EQ(net.Count("load", std::nullopt, c.unit), loads_before + 1) << "the next ad is asked for";
    EXPECT_FALSE(FullScreenAds::AnyShowing());
  } else {
    EXPECT_EQ(ViewsOnScreen(), expected);
    EXPECT_TRUE(FullScreenOnScreen().empty());
    EXPECT_GE(net.Count("paid", std::nullopt, c.unit), 1);
  }
}

INSTANTIATE_TEST_SUITE_P(
    EveryFormat, FormatsTest,
    testing::Values(
        FormatCase{"MaxInterstitial", [](AdsRemoteSettings&, AdsManager&) {},
                   [](FormatsTest& f) { return f.max_->HasInterstitial(false); },
                   [](FormatsTest& f) { f.hub_->ShowInterstitial("LevelComplete", false); }, "MAX Interstitial", true,
                   kMaxInter},
        FormatCase{"AdmobInterstitial", [](AdsRemoteSettings&, AdsManager&) {},
                   [](FormatsTest& f) { return f.admob_->HasInterstitial(false); },
                   [](FormatsTest& f) { f.hub_->ShowInterstitial("LevelComplete", /*staticAd=*/true); },
                   "AdMob Interstitial", true, kAdmobInter},
        FormatCase{"MaxRewarded", [](AdsRemoteSettings&, AdsManager&) {},
                   [](FormatsTest& f) { return f.max_->HasRewarded(false); },
                   [](FormatsTest& f) { EXPECT_TRUE(f.hub_->ShowRewarded([] {}, "GamePlay_Magnet")); }, "MAX Rewarded",
                   true, kMaxRewarded},
        FormatCase{"AdmobRewarded", [](AdsRemoteSettings&, AdsManager& hub) { hub.MaxRewarded.clear(); },
                   [](FormatsTest& f) { return f.admob_->HasRewarded(false); },
                   [](FormatsTest& f) { EXPECT_TRUE(f.hub_->ShowRewarded([] {}, "GamePlay_Magnet")); },
                   "AdMob Rewarded", true, kAdmobRewarded},
        FormatCase{"MaxAppOpen", [](AdsRemoteSettings& s, AdsManager&) { s.UseAdmobAppopen = false; },
                   [](FormatsTest&) { return applovin::IsAdReady(applovin::AdFormat::AppOpen, kMaxAppOpen); },
                   [](FormatsTest& f) { f.hub_->ShowAppOpen(); }, "MAX AppOpen", true, kMaxAppOpen},
        FormatCase{"AdmobAppOpen", [](AdsRemoteSettings&, AdsManager&) {},
                   [](FormatsTest& f) { return f.admob_->appOpenAd != nullptr; },
                   [](FormatsTest& f) { f.hub_->ShowAppOpen(); }, "AdMob AppOpen", true, kAdmobAppOpen},
        FormatCase{"MaxBanner", [](AdsRemoteSettings&, AdsManager&) {},
                   [](FormatsTest& f) { return f.max_->bannerLoaded; }, [](FormatsTest& f) { f.hub_->ShowBanner(); },
                   "MAX Banner", false, kMaxBanner},
        FormatCase{"AdmobBanner", [](AdsRemoteSettings&, AdsManager& hub) { hub.MaxBanner.clear(); },
                   [](FormatsTest&) { return true; }, [](FormatsTest& f) { f.hub_->ShowBanner(); }, "AdMob Banner",
                   false, kAdmobBanner},
        FormatCase{"MaxMrec", [](AdsRemoteSettings&, AdsManager&) {}, [](FormatsTest& f) { return f.max_->mrecLoaded; },
                   [](FormatsTest& f) { f.hub_->ShowMREC(); }, "MAX MRec", false, kMaxMrec}),
    [](const testing::TestParamInfo<FormatCase>& row) { return std::string(row.param.name); });

class FormatsStartTest : public NetworkTest {};

// Reads the order of the start from the two journals, whose times can be compared directly.
TEST_F(FormatsStartTest, MaxStartsFirstAndAdmobHalfASecondAfterItsSdkIsUp) {
  MakeHub(PlainSettings());
  Step();
  StartNetworks();
  const auto max_journal = MaxSim().Journal();
  const auto admob_journal = AdmobSim().Journal();
  auto time_of = [](const std::vector<sim::SimAdRecord>& j, const std::string& kind) {
    for (const auto& r : j)
      if (r.kind == kind) return r.t;
    // Marks a kind that was never recorded; the ASSERT_GE checks below stop the test then, before
    // the value is used in a difference.
    return -1.0;
  };
  const double max_up = time_of(max_journal, "initialized");
  // The gap from MAX being up to this moment may be 0.6 s give or take 0.1, so 0.5 to 0.7 s
  // passes.
  const double admob_start = time_of(admob_journal, "init");
  ASSERT_GE(max_up, 0);
  ASSERT_GE(admob_start, 0);
  EXPECT_LT(time_of(max_journal, "init"), max_up);
  // The MAX answer is drained in the next frame; 0.5 s of unscaled time later AdMob starts.
  EXPECT_NEAR(admob_start - max_up, 0.5 + 0.1, 0.1 + 1e-6);
  const auto config = MaxSim().Config();
  EXPECT_EQ(config.at("events_on_main_thread"), "false");
  // With no consent given, MAX must be told both that consent is missing and that data is not to
  // be sold.
  EXPECT_EQ(config.at("do_not_sell"), "true");
  EXPECT_EQ(config.at("has_user_consent"), "false");
  EXPECT_EQ(AdmobSim().Config().at("events_on_main_thread"), "false");
  EXPECT_EQ(AdmobSim().Config().at("request_config"), "under_age=false;child_directed=false");
}

TEST_F(FormatsStartTest, WithAdsRemovedOnlyTheRewardedVideosAreEverLoaded) {
  MakeHub(PlainSettings());
  // Written to the store before the first Step, so the hub finds it when it starts.
  Store().SetInt("RemoveAds", 1);
  Step();
  StartNetworks();
  RunFor(10);
  // Asking outright must not cause a load either, so the three calls come before the counts are
  // read.
  hub_->ShowBanner();
  hub_->ShowMREC();
  hub_->ShowInterstitial("LevelComplete", false);
  RunFor(2);
  for (sim::AdNetworkSim* n : {&MaxSim(), &AdmobSim()}) {
    SCOPED_TRACE(n->Name());
    // Shows that both networks did start; otherwise the zero counts below would hold for a network
    // that never ran.
    EXPECT_GE(n->Count("load", sim::SimAdFormat::Rewarded), 1);
    for (sim::SimAdFormat f : {sim::SimAdFormat::Banner, sim::SimAdFormat::MRec, sim::SimAdFormat::Interstitial,
                               sim::SimAdFormat::AppOpen})
      EXPECT_EQ(n->Count("load", f), 0) << sim::SimAdFormatName(f);
    EXPECT_EQ(n->Count("created"), 0);
  }
  // The removed format is left without a unit id inside the adapter, while the rewarded id is
  // filled in as usual.
  EXPECT_TRUE(max_->BannerID.empty());
  EXPECT_EQ(max_->RewardedID, kMaxRewarded);
}

TEST_F(FormatsStartTest, TestModeUsesTheTestUnitsAndRegistersTheTestDevice) {
  AdsManager& hub = MakeHub(PlainSettings());
  hub.TestAds = true;
  // Must be in place before the networks start, because it is handed to MAX as the test device
  // during the start.
  sim::SetAdvertisingId("38400000-8cf0-11bd-b23e-10b96e40000d");
  Step();
  StartNetworks();
  RunFor(2);
  // Put back to empty so that later tests do not inherit it. The configuration read next was
  // recorded during the start and keeps the id.
  sim::SetAdvertisingId("");
  EXPECT_EQ(MaxSim().Config().at("test_devices"), "38400000-8cf0-11bd-b23e-10b96e40000d");
  const PackageSettings& p = GetPackageSettings();
  EXPECT_EQ(AdmobSim().Count("load", sim::SimAdFormat::Interstitial, p.admob_test_interstitial), 1);
  EXPECT_EQ(AdmobSim().Count("load", sim::SimAdFormat::Rewarded, p.admob_test_rewarded), 1);
  EXPECT_EQ(AdmobSim().Count("load", sim::SimAdFormat::AppOpen, p.admob_test_app_open), 1);
  // The ordinary unit must not be asked for at all; a request for both units would pass the checks
  // above.
  EXPECT_EQ(AdmobSim().Count("load", sim::SimAdFormat::Interstitial, kAdmobInter), 0);
}

TEST_F(FormatsStartTest, TestModeWithoutAdmobAppOpenAsksForNoAppOpenAd) {
  AdsRemoteSettings settings = PlainSettings();
  settings.UseAdmobAppopen = false;
  AdsManager& hub = MakeHub(settings);
  hub.TestAds = true;
  Step();
  StartNetworks();
  RunFor(10);
  // Goes straight to the AdMob adapter, past the hub's choice of network, so the adapter itself
  // must refrain from loading.
  admob_->ShowAppOpen();
  RunFor(2);
  EXPECT_EQ(AdmobSim().Count("load", sim::SimAdFormat::AppOpen), 0);
  // Confirms that AdMob was running and loading, so the zero above belongs to app-open ads alone.
  EXPECT_GE(AdmobSim().Count("load", sim::SimAdFormat::Interstitial), 1);
}

}  // namespace
}  // namespace monetization::test
