// Typed lookups: the service first, the local defaults second, the type's zero last, each step
// logged; values the service cannot give as the requested type, and defaults of another type, still
// answer with a value and the source it came from.
#include <cstdlib>

#include "tests/monetization/remote/remote_test_support.h"

namespace monetization::test {
namespace {

using RemoteLookup = RemoteTest;

// One typed answer, as text, for tables that mix types.
struct Answer {
  // Numbers are held as std::to_string prints them and booleans as "true" or "false", so one table
  // can compare every type as text. A float expectation has to be built with std::to_string too:
  // 1.5f becomes "1.500000", which a hand-written "1.5" would not match.
  std::string value;
  FetchSource source;
};

// Any type name other than "int", "bool" or "float" falls through to the string getter, so a
// misspelt type in a table is asked as a string and does not fail by itself.
Answer Ask(const std::string& type, const std::string& key) {
  if (type == "int") {
    auto v = FirebaseRemote::GetValueInteger(key);
    return {std::to_string(v.Value()), v.Source()};
  }
  if (type == "bool") {
    auto v = FirebaseRemote::GetValueBoolean(key);
    return {v.Value() ? "true" : "false", v.Source()};
  }
  if (type == "float") {
    auto v = FirebaseRemote::GetValueFloat(key);
    return {std::to_string(v.Value()), v.Source()};
  }
  auto v = FirebaseRemote::GetValueString(key);
  return {v.Value(), v.Source()};
}

TEST_F(RemoteLookup, BeforeFirebaseIsUpTheDefaultsAnswerElseTheZero) {
  // The C++ type of the argument fixes the type of the default, and a lookup gets it back only
  // through the getter of that same type. The f suffix on 1.5f therefore matters, because "speed"
  // is read with GetValueFloat.
  FirebaseRemote::AddOrUpdateValue("lives", 3);
  FirebaseRemote::AddOrUpdateValue("music", true);
  FirebaseRemote::AddOrUpdateValue("speed", 1.5f);
  FirebaseRemote::AddOrUpdateValue("title", "Donuts");
  Serve({{"lives", "9"}, {"unknown", "5"}});  // nothing reads the server before Firebase is up

  const struct {
    const char* type;
    const char* key;
    std::string value;
    FetchSource source;
  } cases[] = {
      {"int", "lives", "3", FetchSource::DefaultValue},
      {"bool", "music", "true", FetchSource::DefaultValue},
      {"float", "speed", std::to_string(1.5f), FetchSource::DefaultValue},
      {"string", "title", "Donuts", FetchSource::DefaultValue},
      {"int", "unknown", "0", FetchSource::StaticValue},
      {"bool", "unknown", "false", FetchSource::StaticValue},
      {"float", "unknown", std::to_string(0.0f), FetchSource::StaticValue},
      {"string", "unknown", "", FetchSource::StaticValue},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " " + c.key);
    const Answer a = Ask(c.type, c.key);
    EXPECT_EQ(a.value, c.value);
    EXPECT_EQ(a.source, c.source);
  }
  // No "1st" line at all means the service step was skipped, not tried and failed: until Firebase
  // is up a lookup begins with the local defaults.
  EXPECT_EQ(MakerLinesStartingWith("[Firebase] 1st"), std::vector<std::string>{});
  EXPECT_EQ(MakerLines("[Firebase] 2nd RemoteValue of key 'lives' is '3' with source 'DefaultValue'"), 1);
  // The log spells booleans with a capital, "True", while Ask returns "true"; the two texts are
  // not interchangeable.
  EXPECT_EQ(MakerLines("[Firebase] 2nd RemoteValue of key 'music' is 'True' with source 'DefaultValue'"), 1);
  // Four rows ask for "unknown", but only the string lookup has an empty value to print, so
  // exactly one line matches.
  EXPECT_EQ(MakerLines("[Firebase] 3rd RemoteValue of key 'unknown' is '' with source 'StaticValue'"), 1);
}

TEST_F(RemoteLookup, RegisteringAKeyAgainWarnsAndReplacesTheDefault) {
  FirebaseRemote::AddOrUpdateValue("delay", 5);
  FirebaseRemote::AddOrUpdateValue("delay", 8);
  EXPECT_EQ(FirebaseRemote::GetValueInteger("delay").Value(), 8);
  // The second call overwrites the entry under the same key, so one default remains and its value
  // is 8, not 5.
  EXPECT_EQ(FirebaseRemote::Defaults().size(), 1u);

  std::vector<std::pair<engine::LogLevel, std::string>> registrations;
  // The lookup above has logged a "RemoteValue" line to the same logger; filtering on "RemoteKey"
  // leaves just the two registrations, compared with their levels and in order.
  for (const auto& l : Lines("maker"))
    if (l.message.find("RemoteKey") != std::string::npos) registrations.emplace_back(l.level, l.message);
  const std::vector<std::pair<engine::LogLevel, std::string>> expected = {
      {engine::LogLevel::Info, "[Firebase] RemoteKey Added : delay"},
      {engine::LogLevel::Warning, "[Firebase] RemoteKey Updated : delay"}};
  EXPECT_EQ(registrations, expected);
}

TEST_F(RemoteLookup, TheServiceAnswersFirstAndFallsBackWhenItsValueIsNotOfTheType) {
  // These defaults have to be registered before StartFirebase, which pushes them to the service.
  // That is how "pushed", which the server does not have, can still be answered by the service
  // itself.
  FirebaseRemote::AddOrUpdateValue("count", 7);
  FirebaseRemote::AddOrUpdateValue("flag", true);
  FirebaseRemote::AddOrUpdateValue("ratio", 2.5f);
  FirebaseRemote::AddOrUpdateValue("pushed", 4);
  Serve({{"count", "abc"},
         {"big", "3000000000"},
         {"count_big", "3000000000"},
         {"negative", "-12"},
         {"flag", "maybe"},
         {"on", "yes"},
         {"ratio", "x"},
         {"huge", "1e39"},
         {"half", "0.5"},
         {"word", "abc"},
         {"number", 42},
         {"switch", false}});
  // StartFirebase settles the whole chain, so the served values are fetched and activated before
  // the first row is asked.
  StartFirebase();
  // Registered after the defaults were pushed: the service does not know it.
  FirebaseRemote::AddOrUpdateValue("late", 6);

  // Limits behind the rows: "3000000000" is above 2147483647, so it fails as an int but reads well
  // as a float, and "1e39" is above the largest float, about 3.4e38. A failed first step moves on
  // to the local default, or to zero without one. A static value from the service is no failure,
  // so "late" gives 0 and its local default 6 is never consulted.
  const struct {
    const char* type;
    const char* key;
    std::string value;
    FetchSource source;
    bool failed;  // the first step logged a failure
  } cases[] = {
      {"int", "count", "7", FetchSource::DefaultValue, true},      // not a number: the default
      {"int", "big", "0", FetchSource::StaticValue, true},         // over 32 bits, no default
      {"int", "negative", "-12", FetchSource::RemoteValue, false},
      {"float", "count_big", std::to_string(3e9f), FetchSource::RemoteValue, false},
      {"bool", "flag", "true", FetchSource::DefaultValue, true},
      {"bool", "on", "true", FetchSource::RemoteValue, false},
      {"float", "ratio", std::to_string(2.5f), FetchSource::DefaultValue, true},
      {"float", "huge", std::to_string(0.0f), FetchSource::StaticValue, true},  // beyond a float
      {"float", "half", std::to_string(0.5f), FetchSource::RemoteValue, false},
      {"string", "word", "abc", FetchSource::RemoteValue, false},
      {"int", "number", "42", FetchSource::RemoteValue, false},  // a server number
      {"bool", "switch", "false", FetchSource::RemoteValue, false},
      {"int", "pushed", "4", FetchSource::DefaultValue, false},  // the service's in-app default
      {"int", "nowhere", "0", FetchSource::StaticValue, false},  // the service's static value
      {"int", "late", "0", FetchSource::StaticValue, false},     // the service answers first
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " " + c.key);
    // The log keeps growing from row to row, so the difference between two counts isolates this
    // row's lookup. The closing quote after the key keeps "count" from also matching "count_big".
    const auto before = MakerLinesStartingWith("[Firebase] 1st RemoteValue of key '" + std::string(c.key) + "' failed!");
    const Answer a = Ask(c.type, c.key);
    EXPECT_EQ(a.value, c.value);
    EXPECT_EQ(a.source, c.source);
    const auto after = MakerLinesStartingWith("[Firebase] 1st RemoteValue of key '" + std::string(c.key) + "' failed!");
    EXPECT_EQ(after.size() - before.size(), c.failed ? 1u : 0u);
  }
}

TEST_F(RemoteLookup, AFailedFirstStepIsLoggedWithItsReasonBeforeTheDefaultAnswers) {
  FirebaseRemote::AddOrUpdateValue("lives", 7);
  Serve({{"lives", "abc"}, {"gems", "12"}});
  StartFirebase();
  // Start-up has already written to this logger; remembering the length limits the comparison to
  // the three lookups below.
  const size_t start = Lines("maker").size();

  // The three lookups take three routes and leave five lines: "gems" one from the service, "lives"
  // three (failure, reason, default), and "nowhere" one, because the service's static value ends
  // the lookup at the first step.
  EXPECT_EQ(FirebaseRemote::GetValueInteger("gems").Value(), 12);
  EXPECT_EQ(FirebaseRemote::GetValueInteger("lives").Value(), 7);
  EXPECT_EQ(FirebaseRemote::GetValueString("nowhere").Source(), FetchSource::StaticValue);

  std::vector<std::pair<engine::LogLevel, std::string>> lines;
  const auto all = Lines("maker");
  for (size_t i = start; i < all.size(); ++i) lines.emplace_back(all[i].level, all[i].message);
  const std::vector<std::pair<engine::LogLevel, std::string>> expected = {
      {engine::LogLevel::Info, "[Firebase] 1st RemoteValue of key 'gems' is '12' with source 'RemoteValue'"},
      {engine::LogLevel::Error, "[Firebase] 1st RemoteValue of key 'lives' failed!"},
      {engine::LogLevel::Error, "[Firebase] Exception > Message : 'abc' is not an integer, StackTrace : "},
      {engine::LogLevel::Info, "[Firebase] 2nd RemoteValue of key 'lives' is '7' with source 'DefaultValue'"},
      {engine::LogLevel::Info, "[Firebase] 1st RemoteValue of key 'nowhere' is '' with source 'StaticValue'"},
  };
  EXPECT_EQ(lines, expected);
}

TEST_F(RemoteLookup, ADefaultOfAnotherTypeIsReportedAndAnswersTheZero) {
  FirebaseRemote::AddOrUpdateValue("lives", 3);
  FirebaseRemote::AddOrUpdateValue("name", "Ann");

  // Firebase is not started here, so the lookup begins with the defaults. The int 3 is not
  // converted to true: a default of the wrong type is passed over and the third step answers.
  const auto as_bool = FirebaseRemote::GetValueBoolean("lives");
  EXPECT_FALSE(as_bool.Value());
  EXPECT_EQ(as_bool.Source(), FetchSource::StaticValue);
  const auto as_int = FirebaseRemote::GetValueInteger("name");
  EXPECT_EQ(as_int.Value(), 0);
  EXPECT_EQ(as_int.Source(), FetchSource::StaticValue);

  EXPECT_EQ(MakerLines("[Firebase] 2nd RemoteValue of key 'lives' failed! The default is a int, not a bool"), 1);
  EXPECT_EQ(MakerLines("[Firebase] 2nd RemoteValue of key 'name' failed! The default is a string, not a int"), 1);
  // The third step logs as well, so a mismatch leaves two lines, and the source is StaticValue
  // although a default is registered under the key.
  EXPECT_EQ(MakerLines("[Firebase] 3rd RemoteValue of key 'lives' is 'False' with source 'StaticValue'"), 1);
}

TEST_F(RemoteLookup, InTheEditorEveryLookupSkipsTheService) {
  FirebaseRemote::AddOrUpdateValue("lives", 3);
  Serve({{"lives", "9"}, {"gems", "4"}});
  StartFirebase();
  // Shows that the service really answers with its own 9, so the 3 further down can only come from
  // skipping it.
  ASSERT_EQ(FirebaseRemote::GetValueInteger("lives").Value(), 9);

  // Set after start-up and effective on the very next lookup: the variable is consulted at lookup
  // time, not once when Firebase starts.
  setenv("DONUT_EDITOR", "1", 1);
  const auto lives = FirebaseRemote::GetValueInteger("lives");
  const auto gems = FirebaseRemote::GetValueInteger("gems");
  // The environment belongs to the whole process, so it is restored before the checks; left set,
  // it would turn later lookups in this process away from the service.
  unsetenv("DONUT_EDITOR");
  EXPECT_EQ(lives.Value(), 3);
  EXPECT_EQ(lives.Source(), FetchSource::DefaultValue);
  // "gems" exists only on the server, so without the service there is no default to use and the
  // zero answers.
  EXPECT_EQ(gems.Value(), 0);
  EXPECT_EQ(gems.Source(), FetchSource::StaticValue);
}

}  // namespace
}  // namespace monetization::test
