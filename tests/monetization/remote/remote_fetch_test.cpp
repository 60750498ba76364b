// The start-up and fetch chain with a real hub: Firebase's dependency check, analytics on, the
// defaults pushed, one fetch, activation, and the fetched "AdsSettings" replacing the hub's settings
// record; failed and throttled fetches, unusable settings texts, fetched values that were never
// activated, and service completions that reach the package only through the main-thread queue.
#include <atomic>
#include <thread>

#include "monetization/consent/admob_consent_controller.h"
#include "platform/firebase.h"
#include "platform/sim/ump_sim.h"
#include "tests/monetization/remote/remote_test_support.h"

namespace monetization::test {
namespace {

namespace rc = firebase::remote_config;

class RemoteFetch : public RemoteTest {
 protected:
  // A hub whose editor-set settings differ from the record's defaults, past its first frame (so its
  // default is registered), with the consent controller on its AdmobConsent object.
  AdsManager& StartedHub() {
    sim::ResetConsentSimulation();
    AdsManager& hub = MakeHub(false);
    engine::GameObject& consent = eng_.CreateObject("AdmobConsent", &hub.Owner().Xform());
    consent.AddComponent<AdmobConsentController>();
    hub.AdmobConsent = &consent;
    hub.DefaultAdsSettings.NextInterstitialDelay = 25;
    hub.DefaultAdsSettings.UseAdmobSDK = false;
    hub.DefaultAdsSettings.LvlDif = "5";
    Frames(1);
    return hub;
  }
  AdsRemoteSettings EditorDefaults() const { return hub_->DefaultAdsSettings; }
  int FirebaseEvents(std::string_view kind) const {
    return static_cast<int>(sim::EventLog::Instance().Find("Firebase", kind).size());
  }

  // Consent requests the hub made: the consent stand-in handles the queued calls and counts them.
  int ConsentRequests() {
    sim::PumpConsent(eng_);
    return sim::ConsentCount("update");
  }
  void TearDown() override {
    sim::ResetConsentSimulation();
    RemoteTest::TearDown();
  }
};

TEST_F(RemoteFetch, TheFetchedSettingsReplaceTheHubsRecordOnceActivated) {
  const std::string text =
      R"({"UseAdmobSDK":true,"NextInterstitialDelay":40,"BannerRefreshRate":12,"ShowAdBlockerPanel":true,"LvlDif":"3142"})";
  ServeAdsSettings(text);
  AdsManager& hub = StartedHub();
  EXPECT_EQ(AdsManager::RemoteSettings(), EditorDefaults());  // before the fetch: the registered default
  int handler_calls = 0;
  const auto id = FirebaseRemote::AddOnFetchComplete([&] { ++handler_calls; });

  hub.Initialize();
  Settle();

  AdsRemoteSettings expected;  // the record's defaults for what the text leaves out
  expected.UseAdmobSDK = true;
  expected.NextInterstitialDelay = 40;
  expected.BannerRefreshRate = 12;
  expected.ShowAdBlockerPanel = true;
  expected.LvlDif = "3142";
  EXPECT_EQ(AdsManager::RemoteSettings(), expected);
  EXPECT_TRUE(FirebaseInitializer::hasInitialized);
  EXPECT_EQ(ConsentRequests(), 1);
  EXPECT_EQ(handler_calls, 1);
  EXPECT_EQ(SettingsReports(), std::vector<std::string>{"{\"RemoteSettings\":" + text + "}"});
  EXPECT_EQ(FirebaseEvents("collection"), 1);
  EXPECT_EQ(sim::RemoteServerFetchCount(), 1);

  const std::vector<std::string> console = ConsoleLines();
  ASSERT_EQ(console.size(), 3u);
  EXPECT_EQ(console[0], "Enabling firebase RemoteConfig");
  EXPECT_EQ(console[1], "RemoteConfig Fetching remote data...");
  EXPECT_EQ(console[2].rfind("RemoteConfig data loaded and ready for use. Last fetch time 20", 0), 0u) << console[2];
  EXPECT_EQ(MakerLines("[Firebase] Initializing..."), 1);
  EXPECT_EQ(MakerLines("[Firebase] Successfully initialized"), 1);
  EXPECT_EQ(MakerLines("[Firebase] Analytics collection enabled"), 1);

  // One fetch per process: nothing more happens later.
  Frames(30);
  Settle();
  EXPECT_EQ(sim::RemoteServerFetchCount(), 1);
  EXPECT_EQ(handler_calls, 1);
  EXPECT_TRUE(FirebaseRemote::RemoveOnFetchComplete(id));
  EXPECT_FALSE(FirebaseRemote::RemoveOnFetchComplete(id));
}

struct FailedFetchCase {
  const char* name;
  sim::FetchOutcome outcome;
  const char* server_text;  // the server file's raw text; empty: a good configuration
  rc::FetchFailureReason reason;
};

class RemoteFailedFetch : public RemoteFetch, public testing::WithParamInterface<FailedFetchCase> {};

TEST_P(RemoteFailedFetch, LeavesTheDefaultsForTheProcess) {
  const FailedFetchCase& c = GetParam();
  ServeAdsSettings(R"({"NextInterstitialDelay":40})");
  if (*c.server_text) ServeRaw(c.server_text);
  sim::SetRemoteFetchOutcome(c.outcome);
  int handler_calls = 0;
  FirebaseRemote::AddOnFetchComplete([&] { ++handler_calls; });
  AdsManager& hub = StartedHub();
  hub.Initialize();
  Settle();

  ASSERT_FALSE(ConsoleLines().empty());
  EXPECT_EQ(ConsoleLines().back(), "RemoteConfig FetchComplete was unsuccessful info.LastFetchStatus : Failure");
  EXPECT_EQ(rc::GetInfo().last_fetch_failure_reason, c.reason);
  EXPECT_EQ(AdsManager::RemoteSettings(), EditorDefaults());
  EXPECT_EQ(handler_calls, 0);
  EXPECT_TRUE(SettingsReports().empty());
  EXPECT_TRUE(FirebaseInitializer::hasInitialized);  // Firebase itself is up
  EXPECT_EQ(ConsentRequests(), 1);
  EXPECT_EQ(FirebaseRemote::GetValueString("AdsSettings").Source(), FetchSource::DefaultValue);

  // Not retried, even once the server would answer.
  sim::SetRemoteFetchOutcome(sim::FetchOutcome::Succeed);
  Frames(30);
  Settle();
  EXPECT_EQ(sim::RemoteServerFetchCount(), 0);
  EXPECT_EQ(AdsManager::RemoteSettings(), EditorDefaults());
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, RemoteFailedFetch,
    testing::Values(FailedFetchCase{"Failed", sim::FetchOutcome::Fail, "", rc::FetchFailureReason::Error},
                    FailedFetchCase{"Throttled", sim::FetchOutcome::Throttle, "", rc::FetchFailureReason::Throttled},
                    FailedFetchCase{"UnreadableAnswer", sim::FetchOutcome::Succeed, "[not an object",
                                    rc::FetchFailureReason::Error}),
    [](const testing::TestParamInfo<FailedFetchCase>& row) { return std::string(row.param.name); });

TEST_F(RemoteFetch, WithoutFirebaseTheHubIsCalledBackAndNothingIsFetched) {
  sim::SetFirebaseDependencyStatus(firebase::DependencyStatus::UnavailableUpdateRequired);
  ServeAdsSettings(R"({"NextInterstitialDelay":40})");
  AdsManager& hub = StartedHub();
  hub.Initialize();
  Settle();

  EXPECT_FALSE(FirebaseInitializer::hasInitialized);
  EXPECT_EQ(ConsentRequests(), 1);
  EXPECT_EQ(FirebaseEvents("collection"), 0);
  EXPECT_TRUE(ConsoleLines().empty());
  EXPECT_EQ(sim::RemoteServerFetchCount(), 0);
  EXPECT_EQ(MakerLines("[Firebase] Could not resolve all Firebase dependencies: UnavailableUpdateRequired"), 1);
  EXPECT_EQ(AdsManager::RemoteSettings(), EditorDefaults());
  // Lookups keep answering from the defaults.
  EXPECT_EQ(FirebaseRemote::GetValueString("AdsSettings").Source(), FetchSource::DefaultValue);
}

struct SettingsTextCase {
  const char* name;
  std::string text;
  bool replaced;               // the hub's record was replaced (else the editor-set defaults stay)
  AdsRemoteSettings expected;  // when replaced
  const char* logged;          // the Firebase line about the text, or ""
};

AdsRemoteSettings RecordWith(int delay, std::string lvl_dif) {
  AdsRemoteSettings s;
  s.NextInterstitialDelay = delay;
  s.LvlDif = std::move(lvl_dif);
  return s;
}

class RemoteSettingsText : public RemoteFetch, public testing::WithParamInterface<SettingsTextCase> {};

TEST_P(RemoteSettingsText, IsParsedOrIgnoredWithoutHarm) {
  const SettingsTextCase& c = GetParam();
  ServeAdsSettings(c.text);
  int handler_calls = 0;
  FirebaseRemote::AddOnFetchComplete([&] { ++handler_calls; });
  AdsManager& hub = StartedHub();
  hub.Initialize();
  Settle();

  EXPECT_EQ(AdsManager::RemoteSettings(), c.replaced ? c.expected : EditorDefaults());
  EXPECT_EQ(SettingsReports().size(), c.replaced ? 1u : 0u);
  EXPECT_EQ(handler_calls, 1);  // fetched and activated, whatever the text
  const std::vector<std::string> about_text = MakerLinesStartingWith("[Firebase] AdsSettings");
  if (*c.logged)
    EXPECT_EQ(about_text, std::vector<std::string>{c.logged});
  else
    EXPECT_TRUE(about_text.empty());
}

const char* const kNotRead =
    "[Firebase] AdsSettings could not be read (settings text is not a JSON object); the settings stay as they were";

INSTANTIATE_TEST_SUITE_P(
    Texts, RemoteSettingsText,
    testing::Values(
        SettingsTextCase{"Empty", "", false, {}, ""},
        SettingsTextCase{"EmptyObject", "{}", false, {}, ""},
        SettingsTextCase{"Broken", R"({"ShowInternetPopup":true,"NextInterstitialDelay":)", false, {}, kNotRead},
        SettingsTextCase{"NotAnObject", "[1, 2, 3]", false, {}, kNotRead},
        SettingsTextCase{"Partial", R"({"NextInterstitialDelay":40})", true, RecordWith(40, ""),
                         "[Firebase] AdsSettings gives no usable ShowInternetPopup, UseAdmobSDK, UseAdmobAppopen, "
                         "UseAdmobCollapsible, DisableMaxOn2GBDevices, BannerRefreshRate, MRecRefreshRate, "
                         "ShowAdBlockerPanel, LvlDif; their defaults stand"},
        SettingsTextCase{"WronglyTypedMember",
                         R"({"ShowInternetPopup":true,"UseAdmobSDK":true,"UseAdmobAppopen":true,)"
                         R"("UseAdmobCollapsible":true,"DisableMaxOn2GBDevices":true,"NextInterstitialDelay":"40",)"
                         R"("BannerRefreshRate":10,"MRecRefreshRate":10,"ShowAdBlockerPanel":false,"LvlDif":"12",)"
                         R"("Extra":1})",
                         true, RecordWith(10, "12"),
                         "[Firebase] AdsSettings gives no usable NextInterstitialDelay; their defaults stand"}),
    [](const testing::TestParamInfo<SettingsTextCase>& row) { return std::string(row.param.name); });

TEST_F(RemoteFetch, FetchedValuesStayInvisibleUntilActivated) {
  ServeAdsSettings(R"({"NextInterstitialDelay":40})");
  sim::RemoteTiming slow{0, 0, 0, 0, 0};
  slow.activate = 30;  // the activation waits until the test lets it finish
  sim::SetRemoteTiming(slow);
  AdsManager& hub = StartedHub();
  hub.Initialize();
  for (int i = 0; i < 10; ++i) {
    sim::WaitForFirebaseDue();
    Frames(1);
  }
  ASSERT_EQ(rc::GetInfo().last_fetch_status, rc::LastFetchStatus::Success);

  const auto fetched_only = FirebaseRemote::GetValueString("AdsSettings");
  EXPECT_EQ(fetched_only.Source(), FetchSource::DefaultValue);  // the service's copy of the default
  EXPECT_EQ(ParseAdsRemoteSettings(fetched_only.Value()), EditorDefaults());
  EXPECT_EQ(AdsManager::RemoteSettings(), EditorDefaults());
  EXPECT_TRUE(SettingsReports().empty());

  sim::FinishFirebaseCallsNow();
  Settle();
  EXPECT_EQ(FirebaseRemote::GetValueString("AdsSettings").Source(), FetchSource::RemoteValue);
  EXPECT_EQ(AdsManager::RemoteSettings().NextInterstitialDelay, 40);
  EXPECT_EQ(SettingsReports().size(), 1u);
}

TEST_F(RemoteFetch, UntilTheServiceHasTheDefaultsLookupsAnswerFromThem) {
  ServeAdsSettings(R"({"NextInterstitialDelay":40})");
  sim::RemoteTiming slow{0, 0, 0, 0, 0};
  slow.set_defaults = 30;
  sim::SetRemoteTiming(slow);
  AdsManager& hub = StartedHub();
  hub.Initialize();
  for (int i = 0; i < 5; ++i) {
    sim::WaitForFirebaseDue();
    Frames(1);
  }
  ASSERT_TRUE(FirebaseInitializer::hasInitialized);

  // Firebase is up but does not know "AdsSettings" yet: its static "" must not become the settings.
  const auto early = FirebaseRemote::GetValueString("AdsSettings");
  EXPECT_EQ(early.Source(), FetchSource::DefaultValue);
  EXPECT_EQ(AdsManager::RemoteSettings(), EditorDefaults());
  EXPECT_EQ(MakerLinesStartingWith("[Firebase] 1st"), std::vector<std::string>{});

  sim::FinishFirebaseCallsNow();
  Settle();
  EXPECT_EQ(AdsManager::RemoteSettings().NextInterstitialDelay, 40);
}

TEST_F(RemoteFetch, ServiceCompletionsReachThePackageOnlyThroughTheMainThreadQueue) {
  ServeAdsSettings(R"({"NextInterstitialDelay":40})");
  const std::thread::id main_thread = std::this_thread::get_id();
  std::thread::id handler_thread;
  FirebaseRemote::AddOnFetchComplete([&] { handler_thread = std::this_thread::get_id(); });
  AdsManager& hub = StartedHub();

  // Other threads subscribe and unsubscribe while the chain runs.
  std::atomic<bool> stop{false};
  std::atomic<int> extra_calls{0};
  std::vector<std::thread> subscribers;
  for (int t = 0; t < 4; ++t)
    subscribers.emplace_back([&] {
      while (!stop.load()) {
        const auto id = FirebaseRemote::AddOnFetchComplete([&] { extra_calls.fetch_add(1); });
        FirebaseRemote::RemoveOnFetchComplete(id);
      }
    });

  hub.Initialize();
  // The dependency check has finished on the service's thread; nothing of it has run yet.
  sim::WaitForFirebaseIdle();
  EXPECT_FALSE(ThreadDispatcher::adEventsQueueEmpty());
  EXPECT_FALSE(FirebaseInitializer::hasInitialized);
  EXPECT_EQ(MakerLines("[Firebase] Successfully initialized"), 0);
  EXPECT_EQ(ConsentRequests(), 0);
  // One main-thread step runs it, and starts the next service call.
  Frames(1);
  EXPECT_TRUE(FirebaseInitializer::hasInitialized);
  EXPECT_EQ(ConsentRequests(), 1);
  EXPECT_EQ(ConsoleLines(), std::vector<std::string>{"Enabling firebase RemoteConfig"});

  // The fetch and the activation finish off the main thread; the record changes only in a frame.
  for (int i = 0; i < 20 && SettingsReports().empty(); ++i) {
    sim::WaitForFirebaseIdle();
    EXPECT_EQ(AdsManager::RemoteSettings().NextInterstitialDelay, 25);
    Frames(1);
  }
  stop.store(true);
  for (auto& t : subscribers) t.join();
  EXPECT_EQ(AdsManager::RemoteSettings().NextInterstitialDelay, 40);
  EXPECT_EQ(handler_thread, main_thread);
}

TEST_F(RemoteFetch, AFetchTheServiceDropsUnfinishedIsReportedAndNotActivated) {
  ServeAdsSettings(R"({"NextInterstitialDelay":40})");
  sim::RemoteTiming slow{};
  slow.dependency_check = 0;
  slow.set_defaults = 0;
  slow.fetch = 30;  // still in flight when the service goes away
  sim::SetRemoteTiming(slow);
  AdsManager& hub = StartedHub();
  hub.Initialize();
  for (int i = 0; i < 5; ++i) {
    sim::WaitForFirebaseDue();
    Frames(1);
  }
  ASSERT_FALSE(ConsoleLines().empty());
  ASSERT_EQ(ConsoleLines().back(), "RemoteConfig Fetching remote data...");

  EXPECT_EQ(AdsManager::RemoteSettings(), EditorDefaults());

  sim::ResetFirebaseRemote();
  Frames(1);
  EXPECT_EQ(ConsoleLines().back(), "RemoteConfig Retrieval hasn't finished.");
  EXPECT_EQ(AdsManager::RemoteSettings(), EditorDefaults());
  EXPECT_TRUE(SettingsReports().empty());
  Frames(5);
  EXPECT_EQ(ConsoleLines().back(), "RemoteConfig Retrieval hasn't finished.");
}

}  // namespace
}  // namespace monetization::test
