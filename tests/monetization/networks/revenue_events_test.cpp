// Paid impressions from the stand-ins reach events.jsonl through the adapters and the analytics code:
// AdMob's micros become the single-precision value with its currency, MAX's revenue and network
// name pass as they come, each impression is reported once to every service, and the placement of
// the latest request rides along.
#include <fstream>
#include <functional>

#include "support/temp_dir.h"
#include "tests/monetization/networks/network_test_support.h"

namespace monetization::test {
namespace {

using Json = nlohmann::ordered_json;

// Declared ahead because each row's show action takes the fixture, while the fixture's base class
// is parameterised on the row type.
class RevenueEventsTest;

// One row per paid ad format. configure runs before the first frame, show only once the networks
// are up and 8 s of frames have passed, so a row picks its network through configure or through
// the arguments of its show call.
struct RevenueRow {
  const char* name;
  bool max;
  std::function<void(AdsRemoteSettings&, AdsManager&)> configure;
  std::function<void(RevenueEventsTest&)> show;
  std::string unit;
  std::string format_name;  // first Firebase layout's "ad_format"
  std::string ad_type;      // AppMetrica's
  // A null here is itself an expectation: it must equal a JSON null in the event, not an empty
  // string.
  Json placement;           // AppMetrica's, lower case, or null
};

// The using declarations make two protected members public, since the rows' lambdas are not
// members of the fixture and could not otherwise reach hub_.
class RevenueEventsTest : public NetworkTest, public testing::WithParamInterface<RevenueRow> {
 public:
  using NetworkTest::hub_;
  using NetworkTest::RunUntil;

 protected:
  void SetUp() override {
    NetworkTest::SetUp();
    // The placement name is static and the base fixture does not reset it, so without this a row
    // could see the placement an earlier test requested.
    AnalyticsManager::SetPlacementName("none");
    ASSERT_TRUE(sim::EventLog::Instance().Open(dir_.Path() / "events.jsonl", nullptr));
  }
  void TearDown() override {
    sim::EventLog::Instance().Close();
    AnalyticsManager::SetPlacementName("none");
    NetworkTest::TearDown();
  }
  // The lines of events.jsonl of one service and kind.
  std::vector<Json> Lines(const std::string& service, const std::string& kind) {
    // Closing comes first so that the file is complete when it is read. Nothing after the first
    // call is recorded there, so call this only once the last frame has run; the test then calls
    // it once per service.
    sim::EventLog::Instance().Close();
    std::vector<Json> out;
    std::ifstream in(dir_.Path() / "events.jsonl");
    for (std::string line; std::getline(in, line);) {
      // With exceptions off, a malformed line comes back as a discarded value and is skipped
      // instead of ending the test.
      Json j = Json::parse(line, nullptr, false);
      if (!j.is_discarded() && j["service"] == service && j["kind"] == kind) out.push_back(std::move(j));
    }
    return out;
  }
  // Params are stored as [name, value] pairs, so this scans for the first match. An absent name
  // gives null, which fails an equality check but throws if the caller converts it to a string or
  // number.
  static Json Param(const Json& event, const std::string& name) {
    for (const auto& p : event["params"])
      if (p[0] == name) return p[1];
    return nullptr;
  }

  testing_support::TempDir dir_;
};

TEST_P(RevenueEventsTest, OneImpressionReachesEveryServiceOnce) {
  const RevenueRow& row = GetParam();
  AdsRemoteSettings settings = PlainSettings();
  settings.BannerRefreshRate = settings.MRecRefreshRate = 600;  // one impression in the window
  AdsManager& hub = MakeHub();
  row.configure(settings, hub);
  // This must follow configure, which edits the local settings, and precede the first frame below.
  hub.DefaultAdsSettings = settings;
  // AdMob pays 1,234,567 micros; MAX 0.0042 USD from a mediated network.
  AdmobSim().Update([](sim::AdSimSettings& s) {
    s.revenue = 1.234567;
    s.currency = "EUR";
    s.banner_refresh_seconds = 0;
    s.collapse_after_seconds = 100;
  });
  MaxSim().Update([](sim::AdSimSettings& s) {
    s.revenue = 0.0042;
    s.network_name = "Pangle";
    s.banner_refresh_seconds = 1000;
  });
  Step();
  StartNetworks();
  RunFor(8);  // every full-screen format loaded (MAX's rewarded video waits 5 s)
  row.show(*this);
  RunFor(1.5);

  // The expected AdMob value repeats the single-precision division: 1234567 / 1000000 as a float
  // is about 1.234567046, and widening keeps that error. Comparing with the double 1.234567 would
  // fail, as EXPECT_DOUBLE_EQ allows only 4 units in the last place.
  const double value = row.max ? 0.0042 : static_cast<double>(1234567.0f / 1000000.0f);
  std::vector<Json> firebase;
  // Matching by substring catches both layouts, for example "max-inter" and
  // "Interstitial_max-inter", and leaves out impressions of other units.
  for (Json& e : Lines("Firebase", "event"))
    if (e["name"] == "ad_impression" && Param(e, "ad_unit_name").get<std::string>().find(row.unit) != std::string::npos)
      firebase.push_back(std::move(e));
  // An assertion that stops the test, because the indexing below needs both entries; the first
  // layout must also have been logged first.
  ASSERT_EQ(firebase.size(), 2u) << "two layouts of one impression";
  EXPECT_EQ(Param(firebase[0], "ad_platform"), row.max ? "AppLovin" : "Admob");
  EXPECT_EQ(Param(firebase[0], "ad_source"), row.max ? "Pangle" : "Admob_Native");
  EXPECT_EQ(Param(firebase[0], "ad_unit_name"), row.unit);
  EXPECT_EQ(Param(firebase[0], "ad_format"), row.format_name);
  EXPECT_EQ(Param(firebase[1], "ad_unit_name"), row.format_name + "_" + row.unit);
  EXPECT_EQ(Param(firebase[1], "ad_format"), (row.max ? "Applovin_" : "Admob_") + row.format_name);
  for (const Json& e : firebase) {
    EXPECT_DOUBLE_EQ(Param(e, "value").get<double>(), value);
    // AdMob's value always travels with its own currency.
    EXPECT_EQ(Param(e, "currency"), row.max ? "USD" : "EUR");
  }

  std::vector<Json> adjust, appmetrica;
  // The unit is searched for in the whole dumped parameter object, so the match does not depend on
  // which key holds it.
  for (Json& e : Lines("Adjust", "revenue"))
    if (e["partner_params"].dump().find(row.unit) != std::string::npos) adjust.push_back(std::move(e));
  for (Json& e : Lines("AppMetrica", "revenue"))
    if (e["ad_unit_id"] == row.unit) appmetrica.push_back(std::move(e));
  ASSERT_EQ(adjust.size(), 1u);
  ASSERT_EQ(appmetrica.size(), 1u);
  EXPECT_EQ(adjust[0]["source"], row.max ? "applovin_max_sdk" : "admob_sdk");
  EXPECT_DOUBLE_EQ(adjust[0]["revenue"].get<double>(), value);
  EXPECT_DOUBLE_EQ(appmetrica[0]["amount"].get<double>(), value);
  EXPECT_EQ(appmetrica[0]["ad_type"], row.ad_type);
  EXPECT_EQ(appmetrica[0]["ad_placement"], row.placement);
}

auto NoChange = [](AdsRemoteSettings&, AdsManager&) {};

// Rows reach AdMob by clearing the MAX unit id, by staticAd, or through the AdMob app-open setting
// that PlainSettings turns on; the MAX app-open row turns that setting off. Expected placements
// are the requested names in lower case, so "InGame_Restart" becomes "ingame_restart".
INSTANTIATE_TEST_SUITE_P(
    PaidImpressions, RevenueEventsTest,
    testing::Values(
        RevenueRow{"AdmobInterstitial", false, NoChange,
                   [](RevenueEventsTest& f) { f.hub_->ShowInterstitial("InGame_Restart", /*staticAd=*/true); },
                   kAdmobInter, "Interstitial", "interstitial", "ingame_restart"},
        RevenueRow{"AdmobRewarded", false, [](AdsRemoteSettings&, AdsManager& hub) { hub.MaxRewarded.clear(); },
                   [](RevenueEventsTest& f) { f.hub_->ShowRewarded([] {}, "GamePlay_Magnet"); }, kAdmobRewarded,
                   "Rewarded", "rewarded", "gameplay_magnet"},
        RevenueRow{"AdmobAppOpen", false, NoChange, [](RevenueEventsTest& f) { f.hub_->ShowAppOpen(); },
                   kAdmobAppOpen, "AppOpen", "other", nullptr},
        RevenueRow{"AdmobCollapsibleBanner", false,
                   [](AdsRemoteSettings& s, AdsManager& hub) {
                     // PlainSettings switches collapsible banners off, so this row has to switch
                     // them back on.
                     s.UseAdmobCollapsible = true;
                     hub.MaxBanner.clear();
                   },
                   [](RevenueEventsTest& f) { f.hub_->ShowBanner(); }, kAdmobBanner, "CollapsibleBanner", "banner",
                   "collapsible"},
        RevenueRow{"MaxInterstitial", true, NoChange,
                   [](RevenueEventsTest& f) { f.hub_->ShowInterstitial("LevelComplete", false); }, kMaxInter,
                   "Interstitial", "interstitial", "levelcomplete"},
        RevenueRow{"MaxRewarded", true, NoChange,
                   [](RevenueEventsTest& f) { f.hub_->ShowRewarded([] {}, "MenuUpgrade_Speed"); }, kMaxRewarded,
                   "Rewarded", "rewarded", "menuupgrade_speed"},
        RevenueRow{"MaxAppOpen", true, [](AdsRemoteSettings& s, AdsManager&) { s.UseAdmobAppopen = false; },
                   [](RevenueEventsTest& f) { f.hub_->ShowAppOpen(); }, kMaxAppOpen, "AppOpen", "other", nullptr},
        RevenueRow{"MaxBanner", true, NoChange, [](RevenueEventsTest& f) { f.hub_->ShowBanner(); }, kMaxBanner,
                   "Banner", "banner", "adaptive"},
        RevenueRow{"MaxMrec", true, NoChange, [](RevenueEventsTest& f) { f.hub_->ShowMREC(); }, kMaxMrec, "MRec",
                   "mrec", nullptr}),
    [](const testing::TestParamInfo<RevenueRow>& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace monetization::test
