// Ad revenue of AdMob and MAX impressions as the four services receive it, and the Firebase start and
// consent calls; read back from the stand-ins' event log (and from events.jsonl for the exact lines).
#include <fstream>
#include <thread>

#include "monetization/analytics/analytics_manager.h"
#include "monetization/analytics/firebase_analytics_x.h"
#include "monetization/consent/admob_consent_controller.h"
#include "monetization/remote/firebase_initializer.h"
#include "platform/appmetrica.h"
#include "tests/monetization/monetization_test_support.h"
#include "tests/support/temp_dir.h"

namespace monetization::test {
namespace {

using F = AnalyticsManager::AdFormat;
using Json = nlohmann::ordered_json;

// Follows one paid ad impression from the two mediation SDKs to Firebase, Adjust and AppMetrica,
// and checks the Firebase consent and collection calls next to it. The helpers call the Firebase
// sender first and the analytics manager second, as two independent paths, and the tests then read
// what arrived from the shared event log. The Firebase flag, the personalisation flag and the
// placement name are static state, so the fixture sets them before a test and puts them back
// afterwards. The last test writes the log to a file and compares it line by line, which also
// fixes the order of the calls.
class RevenueTest : public PackageTest {
 protected:
  void SetUp() override {
    PackageTest::SetUp();
    // With this flag false the Firebase sender drops revenue events, so the tests that count
    // Firebase events need it true from the start.
    FirebaseInitializer::hasInitialized = true;
    AdmobConsentController::isPersonalized = false;
    AnalyticsManager::SetPlacementName("none");
  }
  void TearDown() override {
    // These statics outlive the fixture; a value left here would leak into the next test in the
    // same process.
    FirebaseInitializer::hasInitialized = false;
    AdmobConsentController::isPersonalized = false;
    AnalyticsManager::SetPlacementName("none");
    PackageTest::TearDown();
  }
  // One AdMob paid event as the adapter reports it.
  static void AdmobPaid(int64_t micros, F format, const std::string& unit = "unit-1") {
    // The amount is in millionths of the currency unit: 2500000 micros arrive at the services as
    // 2.5.
    const AdValue value{micros, "USD"};
    const AdImpressionData data{unit, format};
    // Firebase goes before the manager because the exact-lines test expects both Firebase lines
    // ahead of the Adjust and AppMetrica ones.
    FirebaseAnalyticsX::SendRevenueAdmob(value, data);
    AnalyticsManager::ReportRevenue_Admob(&value, data);
  }
  // Unlike AdMob's micros, the MAX amount is already in whole currency units. The format travels
  // beside the info.
  static void MaxPaid(const MaxAdInfo& info, F format) {
    FirebaseAnalyticsX::SendRevenueApplovin(info, format);
    AnalyticsManager::ReportRevenue_Applovin(&info, format);
  }
  static std::vector<sim::LoggedEvent> Find(const char* service, const char* kind) {
    return sim::EventLog::Instance().Find(service, kind);
  }
  // The value of the named parameter of a Firebase event.
  static Json Param(const sim::LoggedEvent& e, const std::string& name) {
    // Parameters are logged as an array of [name, value] pairs to keep their order, so a lookup is
    // a linear search that stops at the first match.
    for (const auto& p : e.line["params"])
      if (p[0] == name) return p[1];
    // Becomes a JSON null, so a missing parameter fails an equality check, and get<double>() on it
    // throws instead of yielding 0.
    return nullptr;
  }
};

TEST_F(RevenueTest, AdmobMicrosAreDividedInSinglePrecision) {
  AdmobPaid(1234567, F::Interstitial);
  const auto firebase = Find("Firebase", "event");
  ASSERT_EQ(firebase.size(), 2u);
  for (const auto& e : firebase) {
    // The nearest float to 1.234567, written out as a double. Floats near 1.2 lie about 1.2e-7
    // apart, which leaves an error of about 4.6e-8.
    EXPECT_EQ(Param(e, "value").get<double>(), 1.2345670461654663);
    // Fails if the division is ever done in double precision, which would give the plain decimal
    // value.
    EXPECT_NE(Param(e, "value").get<double>(), 1.234567);
  }
  // The size is asserted before indexing, since element 0 of an empty result would be out of
  // bounds.
  ASSERT_EQ(Find("Adjust", "revenue").size(), 1u);
  EXPECT_EQ(Find("Adjust", "revenue")[0].line["revenue"].get<double>(), 1.2345670461654663);
  ASSERT_EQ(Find("AppMetrica", "revenue").size(), 1u);
  EXPECT_EQ(Find("AppMetrica", "revenue")[0].line["amount"].get<double>(), 1.2345670461654663);
}

TEST_F(RevenueTest, AdmobImpressionGivesTwoFirebaseLayouts) {
  AdmobPaid(2500000, F::Rewarded, "ca-app-pub-1/2");
  const auto firebase = Find("Firebase", "event");
  ASSERT_EQ(firebase.size(), 2u);
  // 2.5 has an exact binary form, so single precision does not disturb this comparison. The pairs
  // must also match in order.
  const Json first = Json::parse(R"([["ad_platform","Admob"],["ad_source","Admob_Native"],
      ["ad_unit_name","ca-app-pub-1/2"],["ad_format","Rewarded"],["value",2.5],["currency","USD"]])");
  // Differs from the first layout in two fields: the format is put before the unit name, and the
  // mediation name before the format.
  const Json second = Json::parse(R"([["ad_platform","Admob"],["ad_source","Admob_Native"],
      ["ad_unit_name","Rewarded_ca-app-pub-1/2"],["ad_format","Admob_Rewarded"],["value",2.5],["currency","USD"]])");
  EXPECT_EQ(firebase[0].Text("name"), "ad_impression");
  EXPECT_EQ(firebase[0].line["params"], first);
  EXPECT_EQ(firebase[1].line["params"], second);
}

TEST_F(RevenueTest, AppMetricaTypeAndPlacementPerFormat) {
  // Mixed case on purpose: AppMetrica is expected to receive it in lower case.
  AnalyticsManager::SetPlacementName("InGame_Restart");
  // Interstitial and Rewarded carry the current placement name. Banner and CollapsibleBanner share
  // one ad type and are told apart by a fixed placement, and the remaining rows expect null. The
  // cast value 12 checks that an unexpected number falls back to "other" instead of failing.
  const struct {
    F format;
    const char* ad_type;
    Json placement;
  } cases[] = {{F::Banner, "banner", "adaptive"},
               {F::MRec, "mrec", nullptr},
               {F::Interstitial, "interstitial", "ingame_restart"},
               {F::Rewarded, "rewarded", "ingame_restart"},
               {F::AppOpen, "other", nullptr},
               {F::NativeAd, "native", nullptr},
               {F::CollapsibleBanner, "banner", "collapsible"},
               {static_cast<F>(12), "other", nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(AnalyticsManager::FormatName(c.format));
    for (bool max : {false, true}) {
      // Each pass must start from an empty log, or the second pass would find two revenue entries
      // where one is asserted.
      sim::EventLog::Instance().ClearMemory();
      if (max)
        MaxPaid({0.01, "Mintegral", "max-unit"}, c.format);
      else
        AdmobPaid(10000, c.format);
      const auto metrica = Find("AppMetrica", "revenue");
      ASSERT_EQ(metrica.size(), 1u);
      EXPECT_EQ(metrica[0].Text("ad_type"), c.ad_type);
      EXPECT_EQ(metrica[0].line["ad_placement"], c.placement);
      // MAX passes on the network that filled the ad, while AdMob impressions use one fixed name.
      EXPECT_EQ(metrica[0].Text("ad_network"), max ? "Mintegral" : "Admob_Native");
      EXPECT_EQ(metrica[0].Text("currency"), "USD");
    }
  }
}

TEST_F(RevenueTest, MaxAppOpenImpression) {
  MaxPaid({0.0042, "AppLovin", "max-ao"}, F::AppOpen);
  const auto metrica = Find("AppMetrica", "revenue");
  ASSERT_EQ(metrica.size(), 1u);
  EXPECT_EQ(metrica[0].Text("ad_type"), "other");
  EXPECT_TRUE(metrica[0].line["ad_placement"].is_null());
  const auto adjust = Find("Adjust", "revenue");
  ASSERT_EQ(adjust.size(), 1u);
  EXPECT_EQ(adjust[0].Text("source"), "applovin_max_sdk");
  EXPECT_EQ(adjust[0].Text("network"), "AppLovin");
  // Adjust gets the format with a space, "App Open", whereas the Firebase events below spell it
  // "AppOpen".
  EXPECT_EQ(adjust[0].line["partner_params"], Json::parse(R"([["ad_format","App Open"],["ad_unit_id","max-ao"]])"));
  const auto firebase = Find("Firebase", "event");
  ASSERT_EQ(firebase.size(), 2u);
  EXPECT_EQ(Param(firebase[0], "ad_format"), "AppOpen");
  // The prefix names the mediation and is spelled "Applovin", while ad_source repeats the network
  // from the info, here "AppLovin".
  EXPECT_EQ(Param(firebase[1], "ad_format"), "Applovin_AppOpen");
  EXPECT_EQ(Param(firebase[1], "ad_unit_name"), "AppOpen_max-ao");
  EXPECT_EQ(Param(firebase[1], "ad_source"), "AppLovin");
  EXPECT_EQ(Param(firebase[1], "currency"), "USD");
}

TEST_F(RevenueTest, BeforeFirebaseIsInitialisedOnlyAdjustAndAppMetricaHearOfIt) {
  FirebaseInitializer::hasInitialized = false;
  // One impression per mediation, so the counts of 2 below show that neither path depends on the
  // Firebase flag.
  AdmobPaid(1000000, F::Banner);
  MaxPaid({0.5, "AdMob", "u"}, F::Interstitial);
  EXPECT_TRUE(Find("Firebase", "event").empty());
  EXPECT_EQ(Find("Adjust", "revenue").size(), 2u);
  EXPECT_EQ(Find("AppMetrica", "revenue").size(), 2u);
}

TEST_F(RevenueTest, NullValueOrInfoReportsNothing) {
  AnalyticsManager::ReportRevenue_Admob(nullptr, {"u", F::Banner});
  AnalyticsManager::ReportRevenue_Applovin(nullptr, F::Banner);
  // Looks at the whole log rather than at revenue entries, so a stray event of another kind would
  // fail too.
  EXPECT_TRUE(sim::EventLog::Instance().Events().empty());
}

TEST_F(RevenueTest, RevenueFromSdkThreadsIsRecordedWhole) {
  // Set before the threads start, so the fixture's "none" can't appear among the placements
  // checked at the end.
  AnalyticsManager::SetPlacementName("LevelComplete");
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([t] {
      for (int i = 0; i < 50; ++i) {
        // Threads 1 and 3 report AdMob, 0 and 2 report MAX. Both formats used here carry the
        // placement name, which makes every report read the string that the main thread is
        // changing. At i = 0 the revenue is zero and is still counted.
        if (t % 2)
          AdmobPaid(1000 * i, F::Rewarded);
        else
          MaxPaid({0.001 * i, "Net", "u"}, F::Interstitial);
      }
    });
  for (int i = 0; i < 20; ++i) AnalyticsManager::SetPlacementName(i % 2 ? "LevelComplete" : "CrossButton");
  // The threads must have finished before the log is counted, and a joinable std::thread that is
  // destroyed ends the program.
  for (auto& th : threads) th.join();
  // 4 threads with 50 impressions make 200, and Firebase gets two events for each.
  EXPECT_EQ(Find("Firebase", "event").size(), 400u);
  EXPECT_EQ(Find("Adjust", "revenue").size(), 200u);
  const auto metrica = Find("AppMetrica", "revenue");
  ASSERT_EQ(metrica.size(), 200u);
  for (const auto& e : metrica) {
    const std::string p = e.Text("ad_placement");
    // Either name is valid, depending on timing; a mixture of the two would mean the string was
    // read while being written.
    EXPECT_TRUE(p == "levelcomplete" || p == "crossbutton") << p;
  }
}

TEST_F(RevenueTest, ConsentFollowsPersonalisationOnceInitialised) {
  const struct {
    bool initialised;
    bool personalised;
    const char* status;  // null: nothing sent
  } cases[] = {{false, true, nullptr}, {true, true, "granted"}, {true, false, "denied"}};
  for (const auto& c : cases) {
    sim::EventLog::Instance().ClearMemory();
    FirebaseInitializer::hasInitialized = c.initialised;
    AdmobConsentController::isPersonalized = c.personalised;
    // The log lines of earlier cases are still there, as clearing the event log does not touch
    // them, so each case counts from its own baseline.
    const size_t lines_before = Lines("maker").size();
    FirebaseAnalyticsX::UpdateConsentStatus();
    const auto consent = Find("Firebase", "consent");
    // Before initialisation the call must leave neither an event nor a log line, even with
    // personalisation on.
    if (!c.status) {
      EXPECT_TRUE(consent.empty());
      EXPECT_EQ(Lines("maker").size(), lines_before);
      continue;
    }
    ASSERT_EQ(consent.size(), 1u);
    // One flag drives all three consent types, so they share the same status, in this fixed order.
    const Json expected = Json::array({Json::array({"ad_storage", c.status}), Json::array({"ad_user_data", c.status}),
                                       Json::array({"ad_personalization", c.status})});
    EXPECT_EQ(consent[0].line["consent"], expected);
    const auto lines = Lines("maker");
    ASSERT_EQ(lines.size(), lines_before + 1);
    EXPECT_EQ(lines.back().message,
              std::string("[Firebase] Consent status is ") + (c.personalised ? "Granted" : "Denied"));
  }
}

TEST_F(RevenueTest, InitAnalyticsEnablesCollectionAndLogs) {
  // Shows that enabling collection does not wait for the flag that holds back the revenue events.
  FirebaseInitializer::hasInitialized = false;
  FirebaseAnalyticsX::InitAnalytics();
  const auto collection = Find("Firebase", "collection");
  ASSERT_EQ(collection.size(), 1u);
  EXPECT_EQ(collection[0].line["enabled"], true);
  ASSERT_EQ(Lines("maker").size(), 1u);
  EXPECT_EQ(Lines("maker")[0].message, "[Firebase] Analytics collection enabled");
}

TEST_F(RevenueTest, EventsFileLinesAreExact) {
  testing_support::TempDir dir;
  const auto file = dir.Path() / "events.jsonl";
  auto& log = sim::EventLog::Instance();
  std::string error;
  ASSERT_TRUE(log.Open(file, &error)) << error;
  // The log is a singleton and the lambda holds this fixture's pointer, so the clock has to be
  // removed again before the test ends.
  log.SetClock([this] { return eng_.GetTime().unscaled_time; });
  // Two frames of 0.25 give exactly 0.5 in binary, so the time prints as 0.5 in each line.
  Frames(2, 0.25f);
  // AppMetrica gets the path nested as JSON, while Adjust gets it as chained pairs: GameData to
  // LVL_1, then LVL_1 to Start.
  AnalyticsManager::ReportCustomEvent(AnalyticsType::GameData, {"LVL_1", "Start"});
  AnalyticsManager::SetPlacementName("Fail_Restart");
  AdmobPaid(1234567, F::Interstitial, "ca-app-pub-3940256099942544/1033173712");
  // An empty path still sends an Adjust event with no parameters, but no AppMetrica line.
  AnalyticsManager::ReportCustomEvent(AnalyticsType::Extras, {});
  // Joining at once keeps this line last in the file and the engine's time unchanged while the
  // other thread reads it.
  std::thread([] { appmetrica::ReportError("Dispatcher", "late"); }).join();  // off the main thread
  log.SetClock(nullptr);
  // Closed before reading, so that buffered lines are in the file.
  log.Close();

  std::ifstream in(file);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  // Taken from the settings, so a changed token does not break the expected lines.
  const std::string token = GetPackageSettings().adjust_event_token;
  const std::vector<std::string> expected = {
      R"({"t":0.5,"service":"AppMetrica","kind":"event","name":"GameData","json":"{\"LVL_1\":\"Start\"}"})",
      R"({"t":0.5,"service":"Adjust","kind":"event","token":")" + token +
          R"(","params":[["GameData","LVL_1"],["LVL_1","Start"]]})",
      R"({"t":0.5,"service":"Firebase","kind":"event","name":"ad_impression","params":[["ad_platform","Admob"],)"
      R"(["ad_source","Admob_Native"],["ad_unit_name","ca-app-pub-3940256099942544/1033173712"],)"
      R"(["ad_format","Interstitial"],["value",1.2345670461654663],["currency","USD"]]})",
      R"({"t":0.5,"service":"Firebase","kind":"event","name":"ad_impression","params":[["ad_platform","Admob"],)"
      R"(["ad_source","Admob_Native"],["ad_unit_name","Interstitial_ca-app-pub-3940256099942544/1033173712"],)"
      R"(["ad_format","Admob_Interstitial"],["value",1.2345670461654663],["currency","USD"]]})",
      R"({"t":0.5,"service":"Adjust","kind":"revenue","source":"admob_sdk","revenue":1.2345670461654663,)"
      R"("currency":"USD","network":null,"partner_params":[["ad_format","Interstitial"],)"
      R"(["ad_unit_id","ca-app-pub-3940256099942544/1033173712"]]})",
      R"({"t":0.5,"service":"AppMetrica","kind":"revenue","amount":1.2345670461654663,"currency":"USD",)"
      R"("ad_type":"interstitial","ad_network":"Admob_Native","ad_unit_id":"ca-app-pub-3940256099942544/1033173712",)"
      R"("ad_placement":"fail_restart"})",
      R"({"t":0.5,"service":"Adjust","kind":"event","token":")" + token + R"(","params":[]})",
      R"({"t":0.5,"service":"AppMetrica","kind":"error","identifier":"Dispatcher","message":"late"})",
  };
  // Comparing the whole list also catches extra, missing or reordered lines.
  EXPECT_EQ(lines, expected);
  for (const auto& line : lines) EXPECT_TRUE(Json::accept(line)) << line;
}

}  // namespace
}  // namespace monetization::test
