// Log lines through the maker logger stand-in, which writes them to the engine log ("maker").
#include "monetization/core/debug_ads.h"

#include <stdexcept>

#include "tests/monetization/monetization_test_support.h"

namespace monetization::test {
namespace {

// Checks the text and the level of the lines that DebugAds produces. One test calls FormatLine
// directly; the other two log through the static functions and read the result back with
// Lines("maker"), so they see what the logger received. Those two compare exact line counts, so
// they need a "maker" log that is empty when the test starts.
class DebugAdsTest : public PackageTest {};

TEST_F(DebugAdsTest, LineCarriesTheTagMemberName) {
  const struct {
    DebugTag tag;
    const char* name;
  } tags[] = {{DebugTag::Admob, "Admob"},
              {DebugTag::Applovin, "Applovin"},
              {DebugTag::Consent, "Consent"},
              {DebugTag::Firebase, "Firebase"},
              {DebugTag::Adjust, "Adjust"},
              {DebugTag::Appmetrica, "Appmetrica"},
              {DebugTag::GameAnalytics, "GameAnalytics"},
              {DebugTag::CustomEvent, "CustomEvent"},
              {DebugTag::InAppPurchasing, "InAppPurchasing"},
              {DebugTag::InAppReview, "InAppReview"},
              {DebugTag::Dispatcher, "Dispatcher"},
              {DebugTag::AppCycle, "AppCycle"}};
  // The table lists the tags in numeric order from 0, so this counter pins the number of an
  // enumerator as well as its name: Admob must be 0, Dispatcher 10 and AppCycle 11.
  int value = 0;
  for (const auto& t : tags) {
    EXPECT_EQ(static_cast<int>(t.tag), value++) << t.name;
    EXPECT_EQ(DebugAds::FormatLine(t.tag, "Initializing..."), std::string("[") + t.name + "] Initializing...");
  }
  // A value outside the enumeration is printed as its number instead of a name.
  EXPECT_EQ(DebugAds::FormatLine(static_cast<DebugTag>(42), "x"), "[42] x");
}

TEST_F(DebugAdsTest, EachLevelReachesTheLoggerUnfiltered) {
  const struct {
    void (*log)(DebugTag, std::string_view);
    engine::LogLevel level;
  } cases[] = {{&DebugAds::Log, engine::LogLevel::Info},
               {&DebugAds::LogWarning, engine::LogLevel::Warning},
               {&DebugAds::LogError, engine::LogLevel::Error}};
  for (const auto& c : cases) c.log(DebugTag::Firebase, "Initializing...");
  const auto lines = Lines("maker");
  // Stops the test on a wrong count, because the loop below indexes three lines.
  ASSERT_EQ(lines.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(lines[i].level, cases[i].level);
    EXPECT_EQ(lines[i].message, "[Firebase] Initializing...");
  }
}

TEST_F(DebugAdsTest, ExceptionIsAnErrorLineWithMessageAndTrace) {
  DebugAds::LogException(DebugTag::Dispatcher, std::runtime_error("bad state"));
  DebugAds::LogException(DebugTag::Admob, "no fill", "at Load()");
  const auto lines = Lines("maker");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].level, engine::LogLevel::Error);
  // A std::exception carries no stack trace, so the line ends right after the "StackTrace : "
  // label.
  EXPECT_EQ(lines[0].message, "[Dispatcher] Exception > Message : bad state, StackTrace : ");
  EXPECT_EQ(lines[1].message, "[Admob] Exception > Message : no fill, StackTrace : at Load()");
}

}  // namespace
}  // namespace monetization::test
