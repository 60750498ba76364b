// Custom events and the remote-settings report, read back from the stand-ins' event log.
#include "monetization/analytics/analytics_manager.h"

#include <filesystem>

#include "monetization/core/package_settings.h"
#include "monetization/hub/ads_manager.h"
#include "monetization/register.h"
#include "platform/engine/content_loader.h"
#include "platform/engine/registry.h"
#include "platform/register.h"
#include "tests/monetization/monetization_test_support.h"

namespace monetization::test {
namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

class AnalyticsManagerTest : public PackageTest {
 protected:
  // Builds a list of two-item arrays, the form in which the log keeps the parameters. Unlike an
  // object, it also checks their order and would keep a repeated key.
  static nlohmann::ordered_json PairsJson(const Pairs& pairs) {
    auto out = nlohmann::ordered_json::array();
    for (const auto& [k, v] : pairs) out.push_back({k, v});
    return out;
  }
};

// Both forms chain the items, each one being the value of the item before it. For A, B, C the
// parameters are GameData to A, A to B, B to C, while the JSON starts at A and nests the rest. A
// single item is just a quoted string, and no items give an empty text.
TEST_F(AnalyticsManagerTest, JsonAndAdjustParametersByItemCount) {
  const struct {
    std::vector<std::string> data;
    std::string json;
    Pairs adjust;
  } cases[] = {
      {{}, "", {}},
      {{"Rate"}, R"("Rate")", {{"GameData", "Rate"}}},
      {{"LVL_1", "Complete"}, R"({"LVL_1":"Complete"})", {{"GameData", "LVL_1"}, {"LVL_1", "Complete"}}},
      {{"A", "B", "C"}, R"({"A":{"B":"C"}})", {{"GameData", "A"}, {"A", "B"}, {"B", "C"}}},
      // Items are not escaped.
      {{"a\"b", "c"}, R"({"a"b":"c"})", {{"GameData", "a\"b"}, {"a\"b", "c"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    EXPECT_EQ(AnalyticsManager::GetJsonFromParams(c.data), c.json);
    EXPECT_EQ(AnalyticsManager::AdjustParams("GameData", c.data), c.adjust);

    // Cleared for each case so that the counts below cover one report only.
    sim::EventLog::Instance().ClearMemory();
    AnalyticsManager::ReportCustomEvent(AnalyticsType::GameData, c.data);
    const auto metrica = sim::EventLog::Instance().Find("AppMetrica", "event");
    // With no items the two services differ: AppMetrica gets no event, while Adjust still gets one
    // with an empty parameter list.
    if (c.data.empty()) {
      EXPECT_TRUE(metrica.empty());
    } else {
      ASSERT_EQ(metrica.size(), 1u);
      EXPECT_EQ(metrica[0].Text("name"), "GameData");
      EXPECT_EQ(metrica[0].Text("json"), c.json);
    }
    const auto adjust = sim::EventLog::Instance().Find("Adjust", "event");
    ASSERT_EQ(adjust.size(), 1u);
    EXPECT_EQ(adjust[0].Text("token"), GetPackageSettings().adjust_event_token);
    EXPECT_EQ(adjust[0].line["params"], PairsJson(c.adjust));
  }
}

// The numeric values are pinned together with the names, so reordering or inserting a member fails
// here even if its name is unchanged.
TEST_F(AnalyticsManagerTest, EventNameIsTheTypeMemberName) {
  const struct {
    AnalyticsType type;
    int value;
    const char* name;
  } types[] = {{AnalyticsType::Extras, 0, "Extras"},
               {AnalyticsType::GameData, 1, "GameData"},
               {AnalyticsType::Monetization, 2, "Monetization"},
               {AnalyticsType::MiniGames, 3, "MiniGames"}};
  for (const auto& t : types) {
    EXPECT_EQ(static_cast<int>(t.type), t.value);
    sim::EventLog::Instance().ClearMemory();
    // Any items would do; the type's name is the key of the first parameter pair, which is what
    // params[0][0] reads below.
    AnalyticsManager::ReportCustomEvent(t.type, {"X", "Y"});
    EXPECT_EQ(sim::EventLog::Instance().Find("AppMetrica", "event", t.name).size(), 1u) << t.name;
    const auto adjust = sim::EventLog::Instance().Find("Adjust", "event");
    ASSERT_EQ(adjust.size(), 1u);
    EXPECT_EQ(adjust[0].line["params"][0][0], t.name);
  }
}

// The keys are the app's, set in the shipped content (no build carries them): the hub's template
// fills them in before anything reports, and every custom event carries the event token.
TEST_F(AnalyticsManagerTest, TheShippedHubTemplateSetsTheServiceKeys) {
  // Uses a registry of its own with the platform and monetization types, and loads the real
  // content folder, so the test covers the template that ships and not a copy.
  engine::ComponentRegistry registry;
  platform::RegisterPlatformComponents(registry);
  RegisterMonetizationComponents(registry);
  engine::ContentLoader loader(std::filesystem::path(DONUT_SOURCE_DIR) / "content", registry);
  std::string error;
  ASSERT_TRUE(loader.Open(&error)) << error;
  engine::Engine eng;
  eng.SetContentSource(&loader);
  // Must hold before the template is created; otherwise a token left in the shared settings could
  // pass for one the template had set.
  ASSERT_TRUE(GetPackageSettings().adjust_event_token.empty()) << "nothing is built in";
  // No frame is stepped after this, so the settings have to be filled in while the template is
  // being created.
  engine::GameObject* root = eng.Instantiate("templates/monetization/ads_manager");
  ASSERT_NE(root, nullptr);
  const std::string& token = GetPackageSettings().adjust_event_token;
  EXPECT_EQ(token, "k3v9xq");
  EXPECT_EQ(GetPackageSettings().appmetrica_api_key, "3f8c2a61-9d4e-4b7a-8e15-6c0d2b9a7f43");
  ASSERT_NE(root->GetComponent<AdsManager>(), nullptr);
  // The hub's own token is a separate field with a different value from the event token in the
  // settings; the two are not interchangeable.
  EXPECT_EQ(root->GetComponent<AdsManager>()->AdjustToken, "q4w8e2r6t1y9");
  ASSERT_EQ(token.size(), 6u) << "six lowercase alphanumerics";
  for (char ch : token) EXPECT_TRUE((ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9')) << token;

  // Follows the token to its use: the logged event must carry the one that came from content.
  AnalyticsManager::ReportCustomEvent(AnalyticsType::GameData, {"LVL_1", "Complete"});
  const auto adjust = sim::EventLog::Instance().Find("Adjust", "event");
  ASSERT_EQ(adjust.size(), 1u);
  EXPECT_EQ(adjust[0].Text("token"), "k3v9xq");
}

TEST_F(AnalyticsManagerTest, AKeyMissingFromContentIsLogged) {
  // Neither key is set on this component, and adding it is enough to log both lines, the event
  // token's first. No frame is needed.
  eng_.CreateObject("Keys").AddComponent<PackageKeys>();
  const auto lines = Lines("monetization");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].message.find("no AdjustEventToken"), std::string::npos) << lines[0].message;
  EXPECT_NE(lines[1].message.find("no AppMetricaApiKey"), std::string::npos) << lines[1].message;
}

// The fetched text goes in character for character: the space after the first colon and the lack
// of one after the second both survive, which parsing and writing it again would not keep. The
// report goes to AppMetrica only, with no Adjust event.
TEST_F(AnalyticsManagerTest, RemoteSettingsAreWrappedAsFetched) {
  AnalyticsManager::ReportAdsRemoteConfig(R"({"LvlDif": "Easy", "x":1})");
  const auto events = sim::EventLog::Instance().Find("AppMetrica", "event", "Monetization");
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].Text("json"), R"({"RemoteSettings":{"LvlDif": "Easy", "x":1}})");
  EXPECT_TRUE(sim::EventLog::Instance().Find("Adjust", "event").empty());
}

TEST_F(AnalyticsManagerTest, FormatTexts) {
  using F = AnalyticsManager::AdFormat;
  // The two texts differ only for Rewarded and AppOpen, which become "Rewarded Ad" and "App Open".
  // A value outside the enum, such as 9, comes out as its number in both.
  const struct {
    F format;
    const char* name;
    const char* re_format;
  } cases[] = {{F::Banner, "Banner", "Banner"},
               {F::MRec, "MRec", "MRec"},
               {F::Interstitial, "Interstitial", "Interstitial"},
               {F::Rewarded, "Rewarded", "Rewarded Ad"},
               {F::AppOpen, "AppOpen", "App Open"},
               {F::NativeAd, "NativeAd", "NativeAd"},
               {F::CollapsibleBanner, "CollapsibleBanner", "CollapsibleBanner"},
               {static_cast<F>(9), "9", "9"}};
  for (const auto& c : cases) {
    EXPECT_EQ(AnalyticsManager::FormatName(c.format), c.name);
    EXPECT_EQ(AnalyticsManager::Re_Format(c.format), c.re_format);
  }
}

}  // namespace
}  // namespace monetization::test
