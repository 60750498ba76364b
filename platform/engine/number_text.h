// Floating-point numbers as text and back, as std::to_chars and std::from_chars give them: the
// shortest text that reads back as the same number, and whole-text parsing by from_chars's rules.
// Standard libraries without their floating-point overloads (emscripten's libc++) get the same
// digits from printf's precisions, tried from the fewest up (in %g's notation, which may put an
// exponent where to_chars does not, and the other way round), and parsing from strtod.
#pragma once
#include <string>
#include <string_view>

namespace engine {

std::string ShortestText(double v);
std::string ShortestText(float v);
// In fixed notation (no exponent).
std::string ShortestFixedText(float v);
// The whole text as a double (no leading space or '+', no hexadecimal, as from_chars); false when
// it is not one.
bool ParseDouble(std::string_view text, double& out);

namespace detail {
// The printf and strtod forms, compiled everywhere so that tests hold them to the standard ones.
std::string PrintfShortestText(double v, bool is_float, bool fixed);
bool StrtodParse(std::string_view text, double& out);
}  // namespace detail

}  // namespace engine
