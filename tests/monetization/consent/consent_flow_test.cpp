// The start-up consent flow end to end: the hub asks, the consent stand-in answers by region, the
// user's choice and failures on demand; the stored flags, the TCF values, the game held still while
// the form is up, and the networks starting only once the outcome is known. Also a second launch on
// the same store, and the debug-geography request.
#include <filesystem>

#include "support/temp_dir.h"
#include "tests/monetization/consent/consent_test_support.h"

namespace monetization::test {
namespace {

namespace prefs = android::default_shared_preferences;

struct FlowCase {
  const char* name;
  Phone phone;
  sim::ConsentFailMode fail;
  const char* choice;  // the user's answer to the form; null: no form may show
  const char* status;  // the outcome the hub logs
  bool personalized;
  bool eur_area;
  const char* purposes;  // the TCF purpose string left in the shared preferences; null: none
};

const FlowCase kFlowCases[] = {
    {"EeaUserAcceptsAll", {true, true}, sim::ConsentFailMode::None, "accept", "Consent Obtained Successfully", true,
     true, "11111111111"},
    {"EeaUserRejectsAll", {true, true}, sim::ConsentFailMode::None, "reject", "Consent Obtained Successfully", false,
     true, "00000000000"},
    {"EeaUserRefusesPurposeNine", {true, true}, sim::ConsentFailMode::None, "1111111101",
     "Consent Obtained Successfully", false, true, "1111111101"},
    {"EeaUserRefusesOnlyUncheckedPurposes", {true, true}, sim::ConsentFailMode::None, "11111010111",
     "Consent Obtained Successfully", true, true, "11111010111"},
    {"EeaConsentStringTooShort", {true, true}, sim::ConsentFailMode::None, "111111111",
     "Consent Obtained Successfully", false, true, "111111111"},
    {"UserOutsideTheEea", {false, true}, sim::ConsentFailMode::None, nullptr, "Consent CanRequestAds", true, false,
     nullptr},
    {"UpdateFails", {true, true}, sim::ConsentFailMode::Update, nullptr,
     "Consent UpdateError : Simulated consent information update failure.", true, false, nullptr},
    {"DeviceOffline", {true, false}, sim::ConsentFailMode::None, nullptr,
     "Consent UpdateError : Error making request: no internet connection.", true, false, nullptr},
    {"FormFails", {true, true}, sim::ConsentFailMode::Form, nullptr, "Consent ShowError : Simulated consent form failure.",
     true, false, nullptr},
};

constexpr float kGameTimeScale = 0.75f;  // restored as it was, not to 1

TEST_F(ConsentTest, FirstLaunchOutcomes) {
  for (const FlowCase& c : kFlowCases) {
    SCOPED_TRACE(c.name);
    ClearLines();
    auto store = engine::Prefs::InMemory();
    ConsentLaunch app(*store, c.phone);
    sim::ConsentSimSettings settings;
    settings.fail = c.fail;
    sim::SetConsentSimSettings(settings);
    app.Eng().GetTime().time_scale = kGameTimeScale;
    app.StartPackage();

    if (c.choice) {
      ASSERT_TRUE(app.RunUntil([] { return sim::ShownConsentForm() == sim::ConsentFormKind::Consent; }));
      // Longer than the hub's fallback: the game stands still and no network starts while it is up.
      app.RunFor(45);
      EXPECT_EQ(app.Eng().GetTime().time_scale, 0.0f);
      EXPECT_FALSE(app.NetworksStarted());
      EXPECT_FALSE(Stored(*store, "UMP_initializeAds").has_value());
      EXPECT_EQ(MakerLines("[AppCycle] TimeScale : 0"), 1);
      ASSERT_TRUE(sim::ChooseConsent(c.choice));
    }
    ASSERT_TRUE(app.RunUntil([&] { return app.NetworksStarted(); }, 5));

    EXPECT_EQ(MakerLines(std::string("[Consent] ") + c.status), 1);
    EXPECT_EQ(MakerLines("[Consent] Consent Skipped"), 0);
    EXPECT_EQ(sim::ConsentCount("form_shown"), c.choice ? 1 : 0);
    EXPECT_EQ(app.Eng().GetTime().time_scale, kGameTimeScale);
    if (c.choice) {
      EXPECT_EQ(MakerLines("[AppCycle] TimeScale : 0.75"), 1);
    }
    EXPECT_EQ(Stored(*store, "UMP_initializeAds"), 1);
    EXPECT_TRUE(app.Controller().hasUserConsent());
    EXPECT_EQ(AdmobConsentController::isPersonalized.load(), c.personalized);
    EXPECT_EQ(AdmobConsentController::isEurArea.load(), c.eur_area);
    // Without a form the personalisation flags keep their stored (here default) values.
    if (!c.choice) {
      EXPECT_FALSE(Stored(*store, "UMP_isPersonalized").has_value());
      EXPECT_FALSE(Stored(*store, "UMP_isEurArea").has_value());
    }
    EXPECT_EQ(prefs::GetString("IABTCF_PurposeConsents"), c.purposes ? std::optional<std::string>(c.purposes)
                                                                      : std::nullopt);
    // The TCF values live apart from the package's own keys.
    EXPECT_FALSE(store->HasKey("IABTCF_PurposeConsents"));

    EXPECT_EQ(app.Max().initialize_count, 1);
    app.RunFor(1);
    EXPECT_EQ(app.Admob().initialize_count, 1);  // 0.5 s after MAX, as without consent
  }
}

TEST_F(ConsentTest, TheFormIsShownAfterTheUserChoosesBeforehandAndAnsweredAtOnce) {
  // A choice made before the form shows (a script step) answers the next form.
  auto store = engine::Prefs::InMemory();
  ConsentLaunch app(*store, {true, true});
  ASSERT_TRUE(sim::ChooseConsent("reject"));
  app.StartPackage();
  ASSERT_TRUE(app.RunUntil([&] { return app.NetworksStarted(); }, 5));
  EXPECT_EQ(sim::ConsentCount("form_shown"), 1);
  EXPECT_FALSE(AdmobConsentController::isPersonalized.load());
  EXPECT_EQ(app.Eng().GetTime().time_scale, 1.0f);
}

TEST_F(ConsentTest, ARestartReusesTheStoredConsent) {
  testing_support::TempDir dir;
  const std::filesystem::path file = dir.Path() / "prefs.db";
  {
    auto store = engine::Prefs::Open(file, nullptr);
    ASSERT_NE(store, nullptr);
    ConsentLaunch first(*store, {true, true});
    sim::ConsentSimSettings settings;
    settings.choice = "reject";
    settings.think_seconds = 2;
    sim::SetConsentSimSettings(settings);
    first.StartPackage();
    ASSERT_TRUE(first.RunUntil([&] { return first.NetworksStarted(); }, 10));
    ASSERT_FALSE(AdmobConsentController::isPersonalized.load());
  }
  ClearLines();
  auto store = engine::Prefs::Open(file, nullptr);
  ASSERT_NE(store, nullptr);
  ConsentLaunch second(*store, {true, true});
  // The simulated user would accept this time, but no form may ask.
  sim::ConsentSimSettings settings;
  settings.choice = "accept";
  sim::SetConsentSimSettings(settings);
  second.StartPackage();
  ASSERT_TRUE(second.RunUntil([&] { return second.NetworksStarted(); }, 5));

  EXPECT_EQ(sim::ConsentCount("update"), 1);  // consent information is refreshed at every launch
  EXPECT_EQ(sim::ConsentCount("form_shown"), 0);
  EXPECT_EQ(MakerLines("[Consent] Consent CanRequestAds"), 1);
  EXPECT_FALSE(AdmobConsentController::isPersonalized.load());
  EXPECT_TRUE(AdmobConsentController::isEurArea.load());
  EXPECT_TRUE(second.Controller().hasUserConsent());
  EXPECT_EQ(MakerLines("[AppCycle] TimeScale : 0"), 0);
}

TEST_F(ConsentTest, DebugConsentAsksForTheEeaOnTheTestDevice) {
  auto store = engine::Prefs::InMemory();
  ConsentLaunch app(*store, {false, true});
  app.Controller().TestDeviceID = "00112233445566778899AABBCCDDEEFF_";
  sim::ConsentSimSettings settings;
  settings.device_hashed_id = app.Controller().TestDeviceID;
  settings.choice = "accept";
  sim::SetConsentSimSettings(settings);
  app.Step();
  std::optional<std::string> status;
  app.Controller().GatherConsent(/*debugConsent=*/true, /*targetUnderAge=*/true,
                                 [&](std::string s) { status = std::move(s); });
  ASSERT_TRUE(app.RunUntil([&] { return status.has_value(); }, 5));

  EXPECT_EQ(*status, "Consent Obtained Successfully");  // a device outside the EEA, treated as inside
  const std::optional<ump::RequestParameters> request = sim::LastConsentRequest();
  ASSERT_TRUE(request.has_value());
  EXPECT_TRUE(request->tag_for_under_age_of_consent);
  ASSERT_TRUE(request->debug_settings.has_value());
  EXPECT_EQ(request->debug_settings->geography, ump::DebugGeography::EEA);
  EXPECT_EQ(request->debug_settings->test_device_hashed_ids, std::vector<std::string>{app.Controller().TestDeviceID});
  EXPECT_TRUE(AdmobConsentController::isEurArea.load());
}

TEST_F(ConsentTest, WithoutDebugConsentTheRequestCarriesNoDebugSettings) {
  auto store = engine::Prefs::InMemory();
  ConsentLaunch app(*store, {false, true});
  app.StartPackage();
  ASSERT_TRUE(app.RunUntil([&] { return app.NetworksStarted(); }, 5));
  const std::optional<ump::RequestParameters> request = sim::LastConsentRequest();
  ASSERT_TRUE(request.has_value());
  EXPECT_FALSE(request->debug_settings.has_value());  // the hub asks with (false, false)
  EXPECT_FALSE(request->tag_for_under_age_of_consent);
}

TEST_F(ConsentTest, AFormThatNeverShowedDoesNotPauseTheGameLater) {
  auto store = engine::Prefs::InMemory();
  ConsentLaunch app(*store, {true, true});
  sim::ConsentSimSettings settings;
  settings.fail = sim::ConsentFailMode::Form;
  sim::SetConsentSimSettings(settings);
  app.StartPackage();
  ASSERT_TRUE(app.RunUntil([&] { return app.NetworksStarted(); }, 5));
  // Focus lost later (an ad, the home button): the flow is over and must not stop the game.
  app.Eng().SetFocus(false);
  app.Step();
  EXPECT_EQ(app.Eng().GetTime().time_scale, 1.0f);
  EXPECT_FALSE(app.Controller().consentFlag);
  app.Eng().SetFocus(true);
}

TEST_F(ConsentTest, NoControllerLeavesTheStartToTheFallback) {
  auto store = engine::Prefs::InMemory();
  ConsentLaunch app(*store, {true, true});
  app.Hub().AdmobConsent = nullptr;
  app.Eng().Destroy(app.Controller().Owner());
  app.StartPackage();
  app.RunFor(29);
  EXPECT_FALSE(app.NetworksStarted());
  ASSERT_TRUE(app.RunUntil([&] { return app.NetworksStarted(); }, 3));
  EXPECT_EQ(MakerLines("[Consent] Consent Skipped"), 1);
  EXPECT_EQ(sim::ConsentCount("update"), 0);
}

}  // namespace
}  // namespace monetization::test
