// Reading the TCF values into the stored flags, and the settings screen's privacy-options button:
// shown only where privacy options are required, one form per press, the changed consent pushed to
// every service, errors logged with nothing changed.
#include "monetization/analytics/firebase_analytics_x.h"
#include "monetization/consent/consent_settings.h"
#include "monetization/remote/firebase_initializer.h"
#include "platform/sim/ad_network_sim.h"
#include "tests/monetization/consent/consent_test_support.h"

namespace monetization::test {
namespace {

namespace prefs = android::default_shared_preferences;

// Each row writes the two TCF keys and calls CheckPurposeConsent directly, with no form involved.
// The flags are independent: personalisation comes from the purpose string alone and the area flag
// from gdprApplies alone, so the last row is personalised yet outside the area.
TEST_F(ConsentTest, PurposeStringsAndGdprDecideTheFlags) {
  const struct {
    std::optional<std::string> purposes;  // none: the key is absent
    std::optional<int> gdpr_applies;
    bool personalized;
    bool eur_area;
  } cases[] = {
      {"1111111111", 1, true, true},
      {"1111101111", 1, true, true},    // purpose 6 is not among those checked
      {"1111111011", 1, true, true},    // nor purpose 8
      {"1111111101", 1, false, true},   // purpose 9 is
      {"0111111111", 1, false, true},   // purpose 1
      {"1111110111", 0, false, false},  // purpose 7
      {"111111111", 1, false, true},    // nine characters: too short
      {"", 0, false, false},
      {std::nullopt, std::nullopt, false, false},
      {"11111111111", 2, true, false},  // only 1 means the GDPR applies
  };
  auto store = engine::Prefs::InMemory();
  ConsentLaunch app(*store, {true, true});
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "purposes " << c.purposes.value_or("(none)") << ", gdpr "
                                    << (c.gdpr_applies ? std::to_string(*c.gdpr_applies) : "(none)"));
    // Opposite values first, so that each case must write both flags.
    AdmobConsentController::isPersonalized = !c.personalized;
    AdmobConsentController::isEurArea = !c.eur_area;
    // The shared preferences carry over from row to row, so both keys are removed first. A row
    // without a value must find its key absent, not the one left by the row before.
    prefs::Remove("IABTCF_PurposeConsents");
    prefs::Remove("IABTCF_gdprApplies");
    if (c.purposes) prefs::PutString("IABTCF_PurposeConsents", *c.purposes);
    if (c.gdpr_applies) prefs::PutInt("IABTCF_gdprApplies", *c.gdpr_applies);
    AdmobConsentController::CheckPurposeConsent();
    EXPECT_EQ(AdmobConsentController::isPersonalized.load(), c.personalized);
    EXPECT_EQ(AdmobConsentController::isEurArea.load(), c.eur_area);
    // Absent keys are logged as an empty string and 0, so the row with nothing stored expects
    // "PurposeConsents = , gdprApplies = 0".
    EXPECT_EQ(MakerLines("[Consent] PurposeConsents = " + c.purposes.value_or("") +
                         ", gdprApplies = " + std::to_string(c.gdpr_applies.value_or(0))),
              1);
    // The empty-string row with gdprApplies 0 logs the same text as the row with nothing stored.
    // Without clearing in between, the latter would count 2 lines instead of 1.
    ClearLines();
  }
}

// The number has the same ten digits as a string that would be accepted, so only its type can make
// the difference. The flag starts on, so the final false must have been written by the check.
TEST_F(ConsentTest, APurposeValueOfAnotherTypeCountsAsNone) {
  auto store = engine::Prefs::InMemory();
  ConsentLaunch app(*store, {true, true});
  AdmobConsentController::isPersonalized = true;
  prefs::PutInt("IABTCF_PurposeConsents", 1111111111);
  prefs::PutInt("IABTCF_gdprApplies", 1);
  AdmobConsentController::CheckPurposeConsent();
  EXPECT_FALSE(AdmobConsentController::isPersonalized.load());
}

TEST_F(ConsentTest, FlagDefaultsWithNothingStored) {
  auto store = engine::Prefs::InMemory();
  ConsentLaunch app(*store, {true, true});
  EXPECT_TRUE(AdmobConsentController::isPersonalized.load());
  EXPECT_FALSE(AdmobConsentController::isEurArea.load());
  EXPECT_FALSE(app.Controller().hasUserConsent());
  // A flag is on only when stored as exactly 1.
  store->SetInt("UMP_isPersonalized", 2);
  // An absent key gave the default, on, while a stored 2 gives off. The value was put straight
  // into the store, so this load has to read it from there.
  EXPECT_FALSE(AdmobConsentController::isPersonalized.load());
}

// Equality needs the same length as well as the same characters: six or eight ones do not match
// seven, and two empty strings do match.
TEST(ConsentCompare, CompareStringWithChars) {
  const struct {
    const char* a;
    const char* b;
    bool equal;
  } cases[] = {{"1111111", "1111111", true}, {"1111101", "1111111", false}, {"111111", "1111111", false},
               {"", "", true}, {"11111111", "1111111", false}};
  for (const auto& c : cases)
    EXPECT_EQ(AdmobConsentController::CompareStringWithChars(c.a, c.b), c.equal) << c.a << " vs " << c.b;
}

// ---- The settings screen ----

class PrivacyOptionsTest : public ConsentTest {
 protected:
  // A launch whose start-up consent is settled, with the settings screen's button.
  void Launch(Phone phone, const char* first_choice) {
    store_ = engine::Prefs::InMemory();
    app_.emplace(*store_, phone);
    // The answer is given before the form exists, so the form closes as soon as it shows and
    // start-up fits in the five seconds below. Pass null for a phone where no form will come, such
    // as one outside the EEA.
    if (first_choice) {
      ASSERT_TRUE(sim::ChooseConsent(first_choice));
    }
    app_->StartPackage();
    ASSERT_TRUE(app_->RunUntil([&] { return app_->NetworksStarted(); }, 5));
    // The screen is created only after start-up has finished, so the button's visibility reflects
    // settled consent. The button is assigned before the step, so that frame already finds it.
    engine::GameObject& screen = app_->Eng().CreateObject("Settings");
    engine::GameObject& button = app_->Eng().CreateObject("PrivacyButton", &screen.Xform());
    settings_ = &screen.AddComponent<ConsentSettings>();
    settings_->SettingsBtn = &button;
    button_ = &button;
    app_->Step();
    // Set by hand in place of a real Firebase start. It is static and outlives the test, so
    // TearDown puts it back.
    FirebaseInitializer::hasInitialized = true;
    // Drops what start-up recorded, so the counts in the tests cover only what the settings screen
    // causes.
    sim::EventLog::Instance().ClearMemory();
    sim::ClearToasts();
    ClearLines();
  }
  // The launch is destroyed before the base class removes its log hook, so lines logged on the way
  // out are still captured.
  void TearDown() override {
    FirebaseInitializer::hasInitialized = false;
    app_.reset();
    ConsentTest::TearDown();
  }

  // Declared before app_, whose engine is given a pointer to this store. Members are destroyed in
  // reverse order, so the store outlives the launch.
  std::unique_ptr<engine::Prefs> store_;
  std::optional<ConsentLaunch> app_;
  // This and button_ point to objects in app_'s engine, so they are valid only until app_ is
  // reset; Launch sets them again.
  ConsentSettings* settings_ = nullptr;
  engine::GameObject* button_ = nullptr;
};

TEST_F(PrivacyOptionsTest, ReopeningChangesTheConsentAndTellsEveryService) {
  Launch({true, true}, "accept");
  ASSERT_TRUE(AdmobConsentController::isPersonalized.load());
  EXPECT_TRUE(button_->ActiveInHierarchy());

  settings_->OpenSettings();
  settings_->OpenSettings();  // pressed twice quickly
  // Stays true from the press until the outcome has been handled, which is why the tests wait for
  // it to clear. The two presses together must yield one form and one toast, counted below.
  EXPECT_TRUE(settings_->isLoading);
  ASSERT_TRUE(app_->RunUntil([] { return sim::ShownConsentForm() == sim::ConsentFormKind::PrivacyOptions; }));
  ASSERT_TRUE(sim::ChooseConsent("reject"));
  ASSERT_TRUE(app_->RunUntil([&] { return !settings_->isLoading; }));

  EXPECT_EQ(sim::ConsentCount("privacy_shown"), 1);
  EXPECT_EQ(ToastTexts(), std::vector<std::string>{"Loading Consent!"});
  EXPECT_FALSE(AdmobConsentController::isPersonalized.load());
  EXPECT_TRUE(AdmobConsentController::isEurArea.load());
  EXPECT_TRUE(button_->ActiveInHierarchy());
  // MAX, attribution and Firebase all hear the refusal.
  const auto config = sim::AdNetworkSim::Max().Config();
  // The two MAX values are opposites: a refusal sets do_not_sell to true and has_user_consent to
  // false.
  EXPECT_EQ(config.at("do_not_sell"), "true");
  EXPECT_EQ(config.at("has_user_consent"), "false");
  // Exactly one event is expected, and the assertion also protects the sharing[0] accesses. Option
  // 0 carries the area flag as "1" and option 1 the personalisation flag as "0", matching the
  // flags checked above.
  const auto sharing = sim::EventLog::Instance().Find("Adjust", "third_party_sharing");
  ASSERT_EQ(sharing.size(), 1u);
  EXPECT_EQ(sharing[0].line["granular_options"][1], (nlohmann::ordered_json{"google_dma", "ad_personalization", "0"}));
  EXPECT_EQ(sharing[0].line["granular_options"][0], (nlohmann::ordered_json{"google_dma", "eea", "1"}));
  EXPECT_EQ(sim::EventLog::Instance().Find("Firebase", "consent").size(), 1u);
  EXPECT_EQ(MakerLines("[Firebase] Consent status is Denied"), 1);

  // And back: a second press opens a new form once the first has closed.
  settings_->OpenSettings();
  ASSERT_TRUE(app_->RunUntil([] { return sim::ShownConsentForm() == sim::ConsentFormKind::PrivacyOptions; }));
  ASSERT_TRUE(sim::ChooseConsent("accept"));
  ASSERT_TRUE(app_->RunUntil([&] { return !settings_->isLoading; }));
  EXPECT_TRUE(AdmobConsentController::isPersonalized.load());
  EXPECT_EQ(sim::AdNetworkSim::Max().Config().at("do_not_sell"), "false");
}

// OpenSettings is called directly, so the first row reaches the error even though its button is
// hidden. The flag is on in that row and off in the second, so an unwanted write in either
// direction would show.
TEST_F(PrivacyOptionsTest, ErrorsAreLoggedAndChangeNothing) {
  const struct {
    const char* name;
    Phone phone;
    const char* first_choice;
    sim::ConsentFailMode fail;
    bool button_shown;
    const char* error;
  } cases[] = {
      {"NotRequiredOutsideTheEea", {false, true}, nullptr, sim::ConsentFailMode::None, false,
       "Privacy options form is not required."},
      {"FormFailsOnDemand", {true, true}, "reject", sim::ConsentFailMode::PrivacyOptions, true,
       "Simulated privacy options form failure."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Launch(c.phone, c.first_choice);
    EXPECT_EQ(button_->ActiveInHierarchy(), c.button_shown);
    const bool personalized = AdmobConsentController::isPersonalized.load();
    // Only the failure mode changes; the other settings are kept. It is switched on after Launch
    // so that the start-up consent still completes normally.
    sim::ConsentSimSettings s = sim::ConsentSettingsNow();
    s.fail = c.fail;
    sim::SetConsentSimSettings(s);

    settings_->OpenSettings();
    ASSERT_TRUE(app_->RunUntil([&] { return !settings_->isLoading; }));
    EXPECT_EQ(MakerLines(std::string("[Consent] Failed to show privacy options with error : ") + c.error), 1);
    EXPECT_EQ(AdmobConsentController::isPersonalized.load(), personalized);
    EXPECT_TRUE(sim::EventLog::Instance().Find("Adjust", "third_party_sharing").empty());
    EXPECT_EQ(sim::ShownConsentForm(), sim::ConsentFormKind::None);
    // The next Launch replaces store_ before it replaces app_, so the old launch must go first or
    // its engine would be left pointing to a destroyed store.
    app_.reset();
  }
}

}  // namespace
}  // namespace monetization::test
