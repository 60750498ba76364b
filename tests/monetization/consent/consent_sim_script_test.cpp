// The consent stand-in's script steps and profile section are checked before a run and drive the
// flow when applied: a scripted user answering the form, failures switched on mid-run, and a
// profile's simulated user who answers on its own after thinking.
#include "platform/sim/script.h"
#include "tests/monetization/consent/consent_test_support.h"

namespace monetization::test {
namespace {

// Registers the consent steps with its own action table, which both parses and applies them, so no
// script player is needed.
class ConsentScriptTest : public ConsentTest {
 protected:
  ConsentScriptTest() { sim::AddConsentScriptActions(actions_); }
  std::optional<sim::Script> Parse(const std::string& steps, std::string* error) {
    // Wraps bare step objects in a script, so tests write only the steps themselves; several can
    // be given, separated by commas.
    return sim::ParseScript("{\"steps\": [" + steps + "]}", actions_, error);
  }
  void Apply(engine::Engine& eng, const std::string& steps) {
    std::string error;
    auto script = Parse(steps, &error);
    ASSERT_TRUE(script) << error;
    // Steps are applied at once in the order written, and the "at" times are not waited for.
    for (const sim::ScriptStep& s : script->steps) actions_.ApplyStep(eng, s);
  }
  sim::ScriptActions actions_;
};

// The word "wait" is refused as a scripted answer but accepted as a profile's choice further down:
// a step has to give an answer, while a simulated user may leave the form open.
TEST_F(ConsentScriptTest, MalformedStepsAndSettingsAreRefused) {
  const char* bad_steps[] = {
      R"({"at": 1, "consent": "maybe"})",        R"({"at": 1, "consent": "wait"})",
      R"({"at": 1, "consent": "10201"})",        R"({"at": 1, "consent": ""})",
      R"({"at": 1, "consent": 1})",              R"({"at": 1, "consent": "1111111111111111111111111"})",
      R"({"at": 1, "consent_fail": "crash"})",   R"({"at": 1, "consent_fail": true})",
  };
  for (const char* step : bad_steps) {
    std::string error;
    EXPECT_FALSE(Parse(step, &error)) << step;
    // The message must name the offending step by its index, which is 0 because each script holds
    // a single step.
    EXPECT_NE(error.find("step 0"), std::string::npos) << error;
  }
  const char* bad_settings[] = {
      R"({"choice": "maybe"})", R"({"think_seconds": -1})", R"({"latency": "slow"})",
      R"({"fail": "everything"})", R"({"region": "EEA"})", R"("accept")",
  };
  // This check reports through its return value: an error text, or an empty string when the
  // settings are good.
  for (const char* s : bad_settings) EXPECT_NE(sim::CheckConsentSettings(nlohmann::json::parse(s)), "") << s;
  EXPECT_EQ(sim::CheckConsentSettings(nlohmann::json::parse(
                R"({"choice": "wait", "think_seconds": 2, "latency": 0, "fail": "privacy_options"})")),
            "");
}

TEST_F(ConsentScriptTest, AScriptedUserAnswersTheFormThatIsUp) {
  auto store = engine::Prefs::InMemory();
  ConsentLaunch app(*store, {true, true});
  app.StartPackage();
  ASSERT_TRUE(app.RunUntil([] { return sim::ShownConsentForm() == sim::ConsentFormKind::Consent; }));
  // Only the ninth character is 0, so refusing that one purpose turns personalisation off, and the
  // string is stored exactly as scripted.
  Apply(app.Eng(), R"({"at": 0, "consent": "1111111101"})");
  ASSERT_TRUE(app.RunUntil([&] { return app.NetworksStarted(); }));
  EXPECT_FALSE(AdmobConsentController::isPersonalized.load());
  EXPECT_EQ(android::default_shared_preferences::GetString("IABTCF_PurposeConsents"), "1111111101");
}

TEST_F(ConsentScriptTest, AScriptedFailureAppliesToTheNextCall) {
  auto store = engine::Prefs::InMemory();
  ConsentLaunch app(*store, {true, true});
  // Applied before start-up, so the first consent update already fails. The networks must start
  // all the same.
  Apply(app.Eng(), R"({"at": 0, "consent_fail": "update"})");
  app.StartPackage();
  ASSERT_TRUE(app.RunUntil([&] { return app.NetworksStarted(); }));
  EXPECT_EQ(MakerLines("[Consent] Consent UpdateError : Simulated consent information update failure."), 1);
}

TEST_F(ConsentScriptTest, TheProfilesUserAnswersAfterThinking) {
  auto store = engine::Prefs::InMemory();
  ConsentLaunch app(*store, {true, true});
  sim::ApplyConsentSettings(nlohmann::json::parse(R"({"choice": "reject", "think_seconds": 3})"));
  app.StartPackage();
  ASSERT_TRUE(app.RunUntil([] { return sim::ShownConsentForm() == sim::ConsentFormKind::Consent; }));
  // The form has been up for about 2.5 of the 3 seconds, so it must still be open. The next wait
  // allows 2 more seconds, enough for the answer but far short of the hub's fallback, which
  // therefore cannot be what starts the networks.
  app.RunFor(2.5);
  EXPECT_EQ(sim::ShownConsentForm(), sim::ConsentFormKind::Consent);
  ASSERT_TRUE(app.RunUntil([&] { return app.NetworksStarted(); }, 2));
  EXPECT_FALSE(AdmobConsentController::isPersonalized.load());
  EXPECT_TRUE(AdmobConsentController::isEurArea.load());
}

}  // namespace
}  // namespace monetization::test
