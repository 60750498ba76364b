// The hub's creation, its single instance across scene loads, the start-up order (consent or its
// 30 s fallback, MAX or its skip on small devices, then AdMob) and the remote-settings cache.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "monetization/core/ad_constants.h"
#include "monetization/core/package_settings.h"
#include "monetization/hub/ads_manager.h"
#include "monetization/connectivity/check_internet_over_time.h"
#include "monetization/connectivity/internet_panel_manager.h"
#include "monetization/consent/admob_consent_controller.h"
#include "monetization/remote/firebase_initializer.h"
#include "monetization/remote/firebase_remote.h"
#include "monetization/register.h"
#include "platform/engine/content_loader.h"
#include "platform/engine/registry.h"
#include "platform/register.h"
#include "platform/sim/ump_sim.h"
#include "support/temp_dir.h"
#include "tests/monetization/hub/hub_test_support.h"

namespace monetization::test {
namespace {

// InitLines compares whole messages against this text, so a change of version or wording in the
// hub's start line has to be repeated here, or the counts fall to 0.
constexpr const char* kInitLine = "Initializing OrvaneMonetization v4.5.0 Production";

// Reads in binary so the copy keeps the file's exact bytes. A path that can't be opened gives an
// empty string rather than an error.
std::string ReadSourceFile(const std::string& relative) {
  std::ifstream in(std::filesystem::path(DONUT_SOURCE_DIR) / relative, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class HubStartupTest : public HubTest {
 protected:
  int InitLines() const {
    int n = 0;
    for (const auto& l : Lines("monetization")) n += l.message == kInitLine;
    return n;
  }
  // The "AdsSettings" default registered with the remote configuration (Firebase is not up in these
  // tests, so the lookup gives the default); "" before one is registered.
  static std::string RegisteredAdsSettings() {
    const auto& defaults = FirebaseRemote::Defaults();
    const auto it = defaults.find(AdsRemoteSettings::RemoteKey);
    return it == defaults.end() ? "" : std::get<std::string>(it->second);
  }
  // The MAX stand-in behaves as the contract says: once its SDK is up it schedules AdMob 0.5 s later.
  void MaxStartsAdmobLater() {
    max_->on_initialize = [this] {
      MethodInvoker::InvokeDelayed([this] { hub_->InitializeAdmob(); }, 0.5f, true);
    };
  }
};

// ---- Creation and the single instance ----

class HubSceneTest : public HubStartupTest {
 protected:
  void SetUp() override {
    HubStartupTest::SetUp();
    // The hub's template holds the adapters, the consent controller and the internet panel, each
    // from a template of its own folder.
    platform::RegisterPlatformComponents(registry_);
    RegisterMonetizationComponents(registry_);
    // The order of this list gives the scene indices used by the tests: 0 is the splash, which
    // holds a hub, and 1 is the game, which holds none.
    dir_.Write("build.json", R"({"scenes": ["scenes/splash.json", "scenes/game.json"]})");
    const std::filesystem::path shipped = std::filesystem::path(DONUT_SOURCE_DIR) / "content";
    // The shipped templates are copied next to the test's own scenes, so the hub is built from
    // real content while the scene list stays under the test's control.
    for (const auto& entry : std::filesystem::directory_iterator(shipped / "templates" / "monetization"))
      dir_.Write("templates/monetization/" + entry.path().filename().string(),
                 ReadSourceFile("content/templates/monetization/" + entry.path().filename().string()));
    dir_.Write("scenes/splash.json",
               R"({"objects": [{"template": "templates/monetization/ads_manager", "name": "AdsManager"}]})");
    dir_.Write("scenes/game.json", R"({"objects": [{"name": "Level"}]})");
    // The loader is created here rather than with the fixture because the directory must already
    // be filled and the component types registered when it opens the content.
    loader_.emplace(dir_.Path(), registry_);
    std::string error;
    ASSERT_TRUE(loader_->Open(&error)) << error;
    eng_.SetContentSource(&*loader_);
  }
  int HubCount() const { return static_cast<int>(eng_.FindObjectsOfType<AdsManager>(true).size()); }

  engine::ComponentRegistry registry_;
  testing_support::TempDir dir_;
  std::optional<engine::ContentLoader> loader_;
};

TEST_F(HubSceneTest, OneHubSurvivesEveryLoadAndASecondOneDestroysItself) {
  std::string error;
  ASSERT_TRUE(eng_.LoadSceneNow(0, &error)) << error;
  AdsManager* first = AdsManager::Instance();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->BannerPos, AdAnchor::BottomCenter);  // from the shipped template
  EXPECT_FALSE(first->PrivacyPolicy.empty());
  // Lets the hub take its first step before the scene changes.
  Frames(1);

  eng_.LoadScene(1);
  Frames(2);
  EXPECT_EQ(AdsManager::Instance(), first);
  // Proves that the second scene really loaded; without it, a load that did nothing would also
  // leave the same hub in place.
  EXPECT_NE(eng_.Find("Level"), nullptr);

  // Back to the splash: its hub is a duplicate.
  eng_.LoadScene(0);
  // The extra frame leaves time for the load, the creation of the second hub and its removal, so
  // the count below sees the settled state.
  Frames(3);
  EXPECT_EQ(AdsManager::Instance(), first);
  EXPECT_EQ(HubCount(), 1);
}

TEST_F(HubSceneTest, TheDuplicateDoesNothingBeforeItIsGone) {
  std::string error;
  ASSERT_TRUE(eng_.LoadSceneNow(0, &error)) << error;
  AdsManager* first = AdsManager::Instance();
  Frames(1);
  const std::string registered = RegisteredAdsSettings();
  ASSERT_EQ(ParseAdsRemoteSettings(registered), first->DefaultAdsSettings);
  first->Initialize();
  ASSERT_EQ(InitLines(), 1);

  // A duplicate built outside a frame lives until the end of the next one: it must neither
  // start the package nor drive the queue twice.
  engine::GameObject& dup_object = eng_.CreateObject("Duplicate");
  AdsManager& dup = dup_object.AddComponent<AdsManager>();
  dup.DefaultAdsSettings.NextInterstitialDelay = first->DefaultAdsSettings.NextInterstitialDelay + 11;
  dup.Initialize();
  EXPECT_FALSE(dup.Initialized);
  int runs = 0;
  ThreadDispatcher::Enqueue([&] { ++runs; });
  Frames(1);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(RegisteredAdsSettings(), registered);  // the duplicate's first step did not run
  EXPECT_EQ(InitLines(), 1);
  EXPECT_EQ(AdsManager::Instance(), first);
  EXPECT_EQ(HubCount(), 1);
}

TEST_F(HubStartupTest, FirstStepKeepsTheScreenOnAndRegistersTheDefaultSettings) {
  eng_.GetDevice().sleep_timeout = -2;
  AdsManager& hub = MakeHub(false);
  hub.DefaultAdsSettings.NextInterstitialDelay = 25;
  hub.DefaultAdsSettings.LvlDif = "0123";
  ASSERT_EQ(RegisteredAdsSettings(), "");
  Frames(1);

  EXPECT_EQ(eng_.GetDevice().sleep_timeout, -1);
  EXPECT_EQ(ParseAdsRemoteSettings(RegisteredAdsSettings()), hub.DefaultAdsSettings);
}

// The connectivity watcher reads the settings at the first frame, which may come before the hub's
// Start has registered its defaults: that early read must not stick, or an offline phone (no fetch
// ever activates) would run on the built-in record instead of the hub's defaults.
TEST_F(HubStartupTest, AReadBeforeTheDefaultsAreRegisteredIsNotKept) {
  AdsManager& hub = MakeHub(false);
  hub.DefaultAdsSettings.NextInterstitialDelay = 25;
  hub.DefaultAdsSettings.ShowInternetPopup = false;
  ASSERT_NE(AdsManager::RemoteSettings().NextInterstitialDelay, 25);
  Frames(1);
  EXPECT_EQ(AdsManager::RemoteSettings().NextInterstitialDelay, 25);
  EXPECT_FALSE(AdsManager::RemoteSettings().ShowInternetPopup);
}

// The hub with the consent controller and the no-internet panel manager on its objects, as its
// template has them; the consent stand-in starts fresh and waits for the user.
class HubConsentTest : public HubStartupTest {
 protected:
  void SetUp() override {
    HubStartupTest::SetUp();
    sim::ResetConsentSimulation();
    AdsManager& hub = MakeHub();
    engine::GameObject& consent = eng_.CreateObject("AdmobConsent", &hub.Owner().Xform());
    consent.AddComponent<AdmobConsentController>();
    hub.AdmobConsent = &consent;
    engine::GameObject& panel = eng_.CreateObject("InternetPanel", &hub.Owner().Xform());
    panels_ = &panel.AddComponent<InternetPanelManager>();
    panels_->Visibility = PopupStatus::OnUpdateLoop;  // its start-up takes over the poller's action
    hub.InternetPanel = &panel;
  }
  void TearDown() override {
    sim::ResetConsentSimulation();
    HubStartupTest::TearDown();
  }
  // Frames, each followed by the consent stand-in's pump (the front end's).
  void ConsentFrames(int n) {
    for (int i = 0; i < n; ++i) {
      eng_.Frame(0.1f);
      sim::PumpConsent(eng_);
    }
  }

  InternetPanelManager* panels_ = nullptr;
};

TEST_F(HubConsentTest, SecondInitializeDoesNothing) {
  Frames(1);
  hub_->Initialize();
  ASSERT_TRUE(HubInternetChecker().statusChanged) << "the panel manager's start-up set the poller's action";
  // A second start-up of the panel manager would take the action over again.
  bool mine_called = false;
  hub_->SetInternetCallback([&](bool) { mine_called = true; });
  hub_->Initialize();
  EXPECT_TRUE(hub_->Initialized);
  EXPECT_EQ(InitLines(), 1);
  EXPECT_EQ(MakerLines("[Firebase] Initializing..."), 1);
  EXPECT_EQ(MethodInvoker::Count(), 1);  // one consent fallback

  sim::FinishFirebaseCallsNow();
  ConsentFrames(3);
  EXPECT_EQ(sim::ConsentCount("update"), 1);  // consent gathered once
  ASSERT_TRUE(HubInternetChecker().statusChanged);
  HubInternetChecker().statusChanged(true);
  EXPECT_TRUE(mine_called);
}

TEST_F(HubConsentTest, ConsentWaitsForTheFirebaseCheck) {
  Frames(1);
  hub_->Initialize();
  ConsentFrames(30);  // the stand-in's clock holds: the check has not answered
  EXPECT_EQ(sim::ConsentCount("update"), 0);
  EXPECT_FALSE(sim::LastConsentRequest().has_value());

  sim::FinishFirebaseCallsNow();
  ConsentFrames(1);  // the answer is handled on the main thread, then consent is asked for
  EXPECT_EQ(sim::ConsentCount("update"), 1);
  const std::optional<ump::RequestParameters> request = sim::LastConsentRequest();
  ASSERT_TRUE(request.has_value());
  EXPECT_FALSE(request->tag_for_under_age_of_consent);
  EXPECT_FALSE(request->debug_settings.has_value());
}

// ---- Consent and its fallback ----

TEST_F(HubStartupTest, ConsentReportAndFallbackTogetherStartEachNetworkOnce) {
  const struct {
    const char* name;
    int reports;          // consent reports, each from its own background thread
    float report_after;   // seconds of scaled time before they come
  } cases[] = {
      {"report, then the fallback runs out", 1, 2},
      {"two reports before one drain", 2, 2},
      {"report after the fallback", 1, 31},
      {"no report: the fallback alone", 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MethodInvoker::Clear();
    engine::Engine eng;  // a fresh process for each case
    AdsManager& hub = eng.CreateObject("AdsManager").AddComponent<AdsManager>();
    FakeNetwork& max = eng.CreateObject("Max").AddComponent<FakeNetwork>();
    FakeNetwork& admob = eng.CreateObject("Admob").AddComponent<FakeNetwork>();
    hub.Applovin = &max;
    hub.Admob = &admob;
    max.on_initialize = [&] { MethodInvoker::InvokeDelayed([&] { hub.InitializeAdmob(); }, 0.5f, true); };
    eng.Frame(0.1f);
    hub.Initialize();

    auto run_until = [&](double t) {
      while (eng.GetTime().time < t) eng.Frame(0.1f);
    };
    if (c.reports > 0) {
      run_until(c.report_after);
      std::vector<std::thread> threads;
      // As the consent controller reports its outcome.
      for (int i = 0; i < c.reports; ++i)
        threads.emplace_back([] { AdsManager::OnConsentReceived("Consent Obtained Successfully"); });
      for (auto& t : threads) t.join();
    }
    run_until(40);
    EXPECT_EQ(max.initialize_count, 1);
    EXPECT_EQ(admob.initialize_count, 1);
  }
}

TEST_F(HubStartupTest, FallbackCountsScaledTimeAndIsLoggedAsSkipped) {
  AdsManager& hub = MakeHub();
  MaxStartsAdmobLater();
  Frames(1);
  hub.Initialize();
  // Taken right after Initialize, when the 30 s begin to count.
  const double start = Now();

  // The consent form holds the time scale at 0: a minute of it does not run the fallback out.
  eng_.GetTime().time_scale = 0;
  Frames(600);
  EXPECT_EQ(max_->initialize_count, 0);
  eng_.GetTime().time_scale = 1;

  // The two checks bracket the limit: at 29.5 s nothing has started, at 30.2 s MAX has.
  RunUntil(start + 29.5);
  EXPECT_EQ(max_->initialize_count, 0);
  RunUntil(start + 30.2);
  EXPECT_EQ(max_->initialize_count, 1);
  EXPECT_EQ(MakerLines("[Consent] Consent Skipped"), 1);
  EXPECT_EQ(admob_->initialize_count, 0);  // 0.5 s after MAX
  // Six frames of 0.1 s cover the 0.5 s between MAX and AdMob.
  Frames(6);
  EXPECT_EQ(admob_->initialize_count, 1);
}

TEST_F(HubStartupTest, ConsentReportIsLoggedOnceAndTheFallbackStaysSilent) {
  AdsManager& hub = MakeHub();
  Frames(1);
  hub.Initialize();
  AdsManager::OnConsentReceived("Consent CanRequestAds");  // as the consent controller reports it
  EXPECT_EQ(max_->initialize_count, 0);  // queued for the late update
  Frames(1);
  EXPECT_EQ(max_->initialize_count, 1);
  RunUntil(35);
  EXPECT_EQ(MakerLines("[Consent] Consent CanRequestAds"), 1);
  EXPECT_EQ(MakerLines("[Consent] Consent Skipped"), 0);
}

TEST_F(HubStartupTest, TheAttributionServiceStartsOnceAfterConsentWithThePackagesToken) {
  const struct {
    AdjustEnvironment environment;
    bool logs;
    const char* environment_name;
    const char* log_level;
  } cases[] = {{AdjustEnvironment::Production, false, "production", "suppress"},
               {AdjustEnvironment::Sandbox, true, "sandbox", "verbose"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.environment_name);
    MethodInvoker::Clear();
    engine::Engine eng;
    eng.GetPrefs().SetInt(AdConstants::kUseLogsKey, c.logs ? 1 : 0);
    AdsManager& hub = eng.CreateObject("AdsManager").AddComponent<AdsManager>();
    hub.environment = c.environment;
    hub.AdjustToken = "q4w8e2r6t1y9";  // the app token, as content sets it
    sim::EventLog::Instance().ClearMemory();
    eng.Frame(0.1f);
    hub.Initialize();
    eng.Frame(0.1f);
    EXPECT_TRUE(sim::EventLog::Instance().Find("Adjust", "start").empty()) << "not before consent";
    AdsManager::OnConsentReceived("Consent Obtained Successfully");
    AdsManager::OnConsentReceived("Consent Obtained Successfully");  // a second report starts nothing more
    eng.Frame(0.1f);
    const auto starts = sim::EventLog::Instance().Find("Adjust", "start");
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].line["app_token"], "q4w8e2r6t1y9");
    EXPECT_EQ(starts[0].line["environment"], c.environment_name);
    EXPECT_EQ(starts[0].line["log_level"], c.log_level);
    EXPECT_EQ(sim::EventLog::Instance().Find("Adjust", "third_party_sharing").size(), 1u) << "then the consent state";
  }
}

// ---- MAX on small devices ----

TEST_F(HubStartupTest, SmallDevicesSkipMaxWhenTheSettingsSaySo) {
  const struct {
    int memory_mb;
    bool disable_on_2gb;
    bool max_started;
  } cases[] = {
      {2047, true, false},
      {2048, true, true},
      {1024, false, true},
      {8192, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.memory_mb) + (c.disable_on_2gb ? " MB, disabled on 2GB" : " MB"));
    MethodInvoker::Clear();
    engine::Engine eng;
    eng.GetDevice().system_memory_mb = c.memory_mb;
    AdsManager& hub = eng.CreateObject("AdsManager").AddComponent<AdsManager>();
    FakeNetwork& max = eng.CreateObject("Max").AddComponent<FakeNetwork>();
    FakeNetwork& admob = eng.CreateObject("Admob").AddComponent<FakeNetwork>();
    hub.Applovin = &max;
    hub.Admob = &admob;
    AdsRemoteSettings settings;
    settings.DisableMaxOn2GBDevices = c.disable_on_2gb;
    AdsManager::SetRemoteSettings(settings);
    const int warnings_before = MakerLines("[Applovin] Failed to initialize MAX because of 2GB device!");
    sim::EventLog::Instance().ClearMemory();

    eng.Frame(0.1f);
    hub.Initialize();
    sim::FinishFirebaseCallsNow();  // Firebase is up, so the consent update reaches it
    AdsManager::OnConsentReceived("Consent Obtained Successfully");
    eng.Frame(0.1f);

    EXPECT_EQ(max.initialize_count, c.max_started ? 1 : 0);
    // Skipped MAX: AdMob at once. Started MAX: AdMob waits for MAX's own schedule.
    EXPECT_EQ(admob.initialize_count, c.max_started ? 0 : 1);
    EXPECT_EQ(MakerLines("[Applovin] Failed to initialize MAX because of 2GB device!") - warnings_before,
              c.max_started ? 0 : 1);
    if (!c.max_started) {
      bool warning_level = false;
      for (const auto& l : Lines("maker"))
        warning_level |= l.message.find("2GB device") != std::string::npos && l.level == engine::LogLevel::Warning;
      EXPECT_TRUE(warning_level);
      // The consent state went to Firebase before AdMob started.
      EXPECT_EQ(sim::EventLog::Instance().Find("Firebase", "consent").size(), 1u);
    }
  }
}

TEST_F(HubStartupTest, WithoutAMaxAdapterAdmobStartsRightAfterConsent) {
  AdsManager& hub = MakeHub();
  // Only the hub's link is cut; the fake still exists but can't be reached, so nothing would
  // schedule AdMob later.
  hub.Applovin = nullptr;
  Frames(1);
  hub.Initialize();
  AdsManager::OnConsentReceived("Consent Obtained Successfully");
  Frames(1);
  EXPECT_EQ(admob_->initialize_count, 1);
}

TEST_F(HubStartupTest, NoNetworkAtAllStartsCleanly) {
  AdsManager& hub = MakeHub(false);
  Frames(1);
  hub.Initialize();
  // No consent report comes, so the start-up runs through the fallback at 30 s with no adapter to
  // call.
  RunUntil(31);
  EXPECT_EQ(MakerLines("[Consent] Consent Skipped"), 1);
  EXPECT_FALSE(hub.HasInterstitial());
  EXPECT_FALSE(hub.HasRewarded());
}

// ---- AdMob start per the remote settings ----

TEST_F(HubStartupTest, InitializeAdmobKeepsTheUnitsOfTheFormatsAdmobServes) {
  // The SDK flag keeps banner, interstitial and rewarded ids; the collapsible flag alone keeps
  // just the banner. The app-open flag picks one of two ids: on keeps AppOpenID and clears
  // MaxAppopen, off does the reverse. AdMob starts if at least one flag is on. In the fourth row
  // only collapsible is on, so the banner and MaxAppopen remain and AdMob starts.
  const struct {
    bool sdk, appopen, collapsible;
    bool banner, interstitial, rewarded, app_open, max_app_open;  // ids left
    bool started;
  } cases[] = {
      {true, true, true, true, true, true, true, false, true},
      {true, false, false, true, true, true, false, true, true},
      {false, true, false, false, false, false, true, false, true},
      {false, false, true, true, false, false, false, true, true},
      {false, false, false, false, false, false, false, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "sdk " << c.sdk << " appopen " << c.appopen << " collapsible " << c.collapsible);
    // One hub serves all rows. InitializeAdmob blanks ids, so each row refills them and resets the
    // start count first.
    AdsManager& hub = hub_ ? *hub_ : MakeHub();
    hub.BannerID = "b";
    hub.InterstitialID = "i";
    hub.RewardedID = "r";
    hub.AppOpenID = "a";
    hub.MaxAppopen = "ma";
    admob_->initialize_count = 0;
    AdsRemoteSettings s;
    s.UseAdmobSDK = c.sdk;
    s.UseAdmobAppopen = c.appopen;
    s.UseAdmobCollapsible = c.collapsible;
    AdsManager::SetRemoteSettings(s);

    hub.InitializeAdmob();
    EXPECT_EQ(hub.UseAdmobSDK, c.sdk);
    EXPECT_EQ(hub.UseAdmobAppopen, c.appopen);
    EXPECT_EQ(hub.UseAdmobCollapsible, c.collapsible);
    EXPECT_EQ(!hub.BannerID.empty(), c.banner);
    EXPECT_EQ(!hub.InterstitialID.empty(), c.interstitial);
    EXPECT_EQ(!hub.RewardedID.empty(), c.rewarded);
    EXPECT_EQ(!hub.AppOpenID.empty(), c.app_open);
    EXPECT_EQ(!hub.MaxAppopen.empty(), c.max_app_open);
    EXPECT_EQ(admob_->initialize_count, c.started ? 1 : 0);
  }
}

// ---- Remote settings ----

TEST_F(HubStartupTest, RemoteSettingsComeFromTheFetchElseTheRegisteredDefault) {
  AdsManager& hub = MakeHub(false);
  // 25 differs from the record's built-in 10, so reading it back proves that the registered
  // default answered.
  hub.DefaultAdsSettings.NextInterstitialDelay = 25;
  Frames(1);
  // No remote configuration module: the registered default answers.
  EXPECT_EQ(AdsManager::RemoteSettings().NextInterstitialDelay, 25);

  // A fetched record replaces the cache; readers see it at once.
  AdsRemoteSettings fetched;
  fetched.NextInterstitialDelay = 4;
  fetched.LvlDif = "31";
  AdsManager::SetRemoteSettings(fetched);
  EXPECT_EQ(AdsManager::RemoteSettings(), fetched);
}

TEST_F(HubStartupTest, RemoteSettingsAreLookedUpOnceAndDroppedWithTheHub) {
  AdsManager& hub = MakeHub(false);
  Frames(1);  // the hub's Start: its defaults are registered, so reads are kept from here on
  // What the remote configuration answers for the key from now on.
  FirebaseRemote::AddOrUpdateValue("AdsSettings", R"({"NextInterstitialDelay": 7, "UseAdmobSDK": false})");
  EXPECT_EQ(AdsManager::RemoteSettings().NextInterstitialDelay, 7);
  EXPECT_FALSE(AdsManager::RemoteSettings().UseAdmobSDK);
  EXPECT_TRUE(AdsManager::RemoteSettings().UseAdmobAppopen);  // absent: the record's default

  // A later answer is not looked up while the hub keeps its record...
  FirebaseRemote::AddOrUpdateValue("AdsSettings", R"({"NextInterstitialDelay": 9})");
  EXPECT_EQ(AdsManager::RemoteSettings().NextInterstitialDelay, 7);

  // ...and is once the record went with the hub.
  eng_.Destroy(hub.Owner());
  Frames(1);
  EXPECT_EQ(AdsManager::Instance(), nullptr);
  EXPECT_EQ(AdsManager::RemoteSettings().NextInterstitialDelay, 9);
}

}  // namespace
}  // namespace monetization::test
