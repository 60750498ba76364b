// The quick content reader against nlohmann's parser: what it reads comes out the same down to each
// number's kind, what it declines is left to nlohmann, and every shipped content file is read by it.
#include "platform/engine/json_read.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace engine {
namespace {

using Json = nlohmann::json;

// Equal values are not enough: 1, 1u and 1.0 compare equal in nlohmann, and the fields read them
// differently. Kinds, keys in order and values must all match.
::testing::AssertionResult SameDocument(const Json& a, const Json& b, const std::string& at = "$") {
  using ::testing::AssertionFailure;
  if (a.type() != b.type()) return AssertionFailure() << at << ": " << a.type_name() << " against " << b.type_name();
  if (a.is_object()) {
    if (a.size() != b.size()) return AssertionFailure() << at << ": " << a.size() << " keys against " << b.size();
    for (auto ia = a.begin(), ib = b.begin(); ia != a.end(); ++ia, ++ib) {
      if (ia.key() != ib.key()) return AssertionFailure() << at << ": key " << ia.key() << " against " << ib.key();
      if (auto r = SameDocument(*ia, *ib, at + "." + ia.key()); !r) return r;
    }
    return ::testing::AssertionSuccess();
  }
  if (a.is_array()) {
    if (a.size() != b.size()) return AssertionFailure() << at << ": " << a.size() << " items against " << b.size();
    for (size_t i = 0; i < a.size(); ++i)
      if (auto r = SameDocument(a[i], b[i], at + "[" + std::to_string(i) + "]"); !r) return r;
    return ::testing::AssertionSuccess();
  }
  if (a.is_number_float() && std::signbit(a.get<double>()) != std::signbit(b.get<double>()))
    return AssertionFailure() << at << ": the sign of zero differs";
  if (a != b) return AssertionFailure() << at << ": " << a.dump() << " against " << b.dump();
  return ::testing::AssertionSuccess();
}

TEST(PlainJson, ReadsAsNlohmannDoes) {
  const std::string cases[] = {
      R"({"name": "Donut", "position": [0, 0.21, -3], "scale": [0.5, 0.42, 0.5]})",
      "  \n\t{ }\r\n ",
      "[]",
      R"([true, false, null, "", "a\"b\\c\/d\be\ff\ng\rh\ti"])",
      // number kinds: unsigned, signed, double, and integers too large for theirs
      "[0, -0, 7, -7, 0.0, -0.0, 1e5, 1E5, 2.5e-3, 1.5E+10, 4294967296]",
      "[18446744073709551615, 18446744073709551616, -9223372036854775808, -9223372036854775809]",
      "[1.7976931348623157e308, 4.9e-324, 0.1, 0.30000000000000004, 123456789012345678901234567890]",
      // a repeated key keeps its last value; keys come out in nlohmann's order
      R"({"b": 1, "a": {"x": [1, {"y": 2}]}, "b": [3]})",
      std::string(500, '[') + "1" + std::string(500, ']'),
      R"("just a string")",
      "42",
  };
  for (const std::string& text : cases) {
    SCOPED_TRACE(text.substr(0, 80));
    Json quick;
    ASSERT_TRUE(ReadPlainJson(text, quick));
    EXPECT_TRUE(SameDocument(quick, Json::parse(text)));
  }
}

TEST(PlainJson, DecimalsRoundAsFromCharsDoes) {
  // Short decimals take a quicker way than from_chars; each must still be the nearest double.
  // Random digits with the point anywhere, around the limits of that way (15 digits, 22 after
  // the point) and past them, signed both ways.
  std::mt19937_64 rng(7);
  std::vector<std::string> numbers = {"0.1", "0.7", "-0.0", "0.000", "9.999999999999999", "0.000000000000000000001",
                                      "1234567890.12345", "0.0000000000000000000001234", "5e-324", "2.5E-3"};
  for (int i = 0; i < 20000; ++i) {
    const int digits = 1 + static_cast<int>(rng() % 18);
    std::string d;
    for (int k = 0; k < digits; ++k) d += static_cast<char>('0' + rng() % 10);
    if (d[0] == '0') d[0] = static_cast<char>('1' + rng() % 9);  // JSON has no leading zeros
    const size_t point = 1 + rng() % static_cast<uint64_t>(digits);  // digits before the point
    std::string text = d.substr(0, point) + "." + (point == d.size() ? "5" : d.substr(point));
    if (rng() % 4 == 0) text = "0." + std::string(rng() % 12, '0') + d;
    if (rng() % 2 == 0) text = "-" + text;
    numbers.push_back(text);
  }
  for (const std::string& text : numbers) {
    SCOPED_TRACE(text);
    Json quick;
    ASSERT_TRUE(ReadPlainJson(text, quick));
    double expected = 0;
    std::from_chars(text.data(), text.data() + text.size(), expected);
    ASSERT_TRUE(quick.is_number_float());
    const double got = quick.get<double>();
    EXPECT_EQ(std::memcmp(&got, &expected, sizeof got), 0) << got << " against " << expected;
  }
}

TEST(PlainJson, DeclinesWhatIsNotPlainOrNotJson) {
  struct Case {
    const char* name;
    std::string text;
    bool nlohmann_reads;  // then the loader still gets the document, from nlohmann
  };
  const Case cases[] = {
      {"a \\u escape", R"({"name": "caf\u00e9"})", true},
      {"a UTF-8 byte", "{\"name\": \"caf\xc3\xa9\"}", true},
      {"a byte-order mark", "\xef\xbb\xbf{}", true},
      {"nesting past 512", std::string(600, '[') + std::string(600, ']'), true},
      {"a number beyond a double", "[1e400]", false},
      {"a leading zero", "[01]", false},
      {"a bare minus", "[-]", false},
      {"a point without digits", "[1.]", false},
      {"an exponent without digits", "[1e+]", false},
      {"a plus sign", "[+1]", false},
      {"a trailing comma", "[1, 2,]", false},
      {"a missing colon", R"({"a" 1})", false},
      {"a key that is not a string", "{a: 1}", false},
      {"a comment", "// note\n{}", false},
      {"a raw control byte in a string", "[\"a\tb\"]", false},
      {"an unknown escape", R"(["\x"])", false},
      {"an unclosed string", R"(["abc)", false},
      {"an unclosed object", R"({"a": 1)", false},
      {"a misspelt literal", "[tru]", false},
      {"something after the document", "{} {}", false},
      {"nothing", "   ", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Json quick;
    EXPECT_FALSE(ReadPlainJson(c.text, quick));
    EXPECT_EQ(!Json::parse(c.text, nullptr, /*allow_exceptions=*/false).is_discarded(), c.nlohmann_reads);
  }
}

TEST(PlainJson, ReadsEveryShippedContentFileAsNlohmannDoes) {
  // The launch's speed rests on this: a file the reader declined would be parsed twice.
  int files = 0;
  const std::filesystem::path content = std::filesystem::path(DONUT_SOURCE_DIR) / "content";
  for (const auto& entry : std::filesystem::recursive_directory_iterator(content)) {
    if (entry.path().extension() != ".json") continue;
    SCOPED_TRACE(entry.path().string());
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    Json quick;
    ASSERT_TRUE(ReadPlainJson(text.view(), quick));
    EXPECT_TRUE(SameDocument(quick, Json::parse(text.view())));
    ++files;
  }
  EXPECT_GT(files, 100);
}

}  // namespace
}  // namespace engine
