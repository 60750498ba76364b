// The printf and strtod forms that stand in for the floating-point to_chars and from_chars where
// the standard library lacks them (the web build), held to the standard ones of this build.
#include "platform/engine/number_text.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace engine {
namespace {

// The significant digits of a number's text, without sign, point, leading zeros or exponent.
std::string Digits(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == 'e' || c == 'E') break;
    if (c >= '0' && c <= '9' && !(out.empty() && c == '0')) out += c;
  }
  while (!out.empty() && out.back() == '0') out.pop_back();
  return out;
}

TEST(NumberText, PrintfFormGivesTheStandardShortestDigitsAndReadsBack) {
  const double doubles[] = {0.1, 0.5, 1, -2.25, 1e-5, 0.0001, 123456789, 1e20, 1.0 / 3, 2.0 / 3,
                            std::numeric_limits<double>::max(), std::numeric_limits<double>::denorm_min()};
  for (double v : doubles) {
    SCOPED_TRACE(v);
    const std::string text = detail::PrintfShortestText(v, /*is_float=*/false, /*fixed=*/false);
    EXPECT_EQ(std::strtod(text.c_str(), nullptr), v);
    EXPECT_EQ(Digits(text), Digits(ShortestText(v)));
  }
  const float floats[] = {0.1f, 0.3f, 1.5f, -7.125f, 1e-6f, 16777216.0f, 3.4028235e38f, 1.17549435e-38f};
  for (float v : floats) {
    SCOPED_TRACE(v);
    const std::string text = detail::PrintfShortestText(v, /*is_float=*/true, /*fixed=*/false);
    EXPECT_EQ(std::strtof(text.c_str(), nullptr), v);
    EXPECT_EQ(Digits(text), Digits(ShortestText(v)));
    EXPECT_EQ(detail::PrintfShortestText(v, /*is_float=*/true, /*fixed=*/true), ShortestFixedText(v));
  }
}

TEST(NumberText, StrtodFormAcceptsAndRefusesWhatFromCharsDoes) {
  struct Case {
    const char* text;
    bool ok;
    double value;
  };
  const Case cases[] = {{"1.5", true, 1.5},  {"-0.25", true, -0.25}, {"1e3", true, 1000}, {"7", true, 7},
                        {"", false, 0},      {" 1", false, 0},       {"+1", false, 0},    {"0x10", false, 0},
                        {"-0X1p3", false, 0}, {"1.5x", false, 0},    {"abc", false, 0},   {"1 ", false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    double fallback = 0, standard = 0;
    EXPECT_EQ(detail::StrtodParse(c.text, fallback), c.ok);
    EXPECT_EQ(ParseDouble(c.text, standard), c.ok);
    if (c.ok) {
      EXPECT_EQ(fallback, c.value);
      EXPECT_EQ(standard, c.value);
    }
  }
}

}  // namespace
}  // namespace engine
