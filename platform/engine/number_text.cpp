// Shortest round-trip texts: the standard library's where it has them.
#include "platform/engine/number_text.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <system_error>

#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
#define DONUT_FLOAT_CHARCONV 1
#else
#define DONUT_FLOAT_CHARCONV 0
#endif

namespace engine {

namespace detail {

std::string PrintfShortestText(double v, bool is_float, bool fixed) {
  char buf[512];  // a fixed double can have 309 digits before the point
  // %g counts significant digits, so it starts at 1; %f counts digits after the point, so whole
  // numbers can end at 0.
  for (int precision = fixed ? 0 : 1; precision <= 350; ++precision) {
    std::snprintf(buf, sizeof buf, fixed ? "%.*f" : "%.*g", precision, v);
    const double back = is_float ? static_cast<double>(std::strtof(buf, nullptr)) : std::strtod(buf, nullptr);
    // NaN never equals itself, so v != v ends the search on the first pass.
    if (back == v || v != v) break;
  }
  return buf;
}

bool StrtodParse(std::string_view text, double& out) {
  if (text.empty() || text.front() == '+' || text.front() == ' ' || text.front() == '\t' || text.front() == '\n' ||
      text.front() == '\r' || text.front() == '\f' || text.front() == '\v')
    return false;
  // Skipping the sign catches "-0x1" as well as "0x1"; the size test keeps the look at the next
  // character in range for "0" and "-0".
  const size_t sign = text.front() == '-' ? 1 : 0;
  if (text.size() > sign + 1 && text[sign] == '0' && (text[sign + 1] == 'x' || text[sign + 1] == 'X')) return false;
  // strtod needs a terminator, which a string_view need not have.
  const std::string copy(text);
  char* end = nullptr;
  const double v = std::strtod(copy.c_str(), &end);
  if (end != copy.c_str() + copy.size()) return false;
  out = v;
  return true;
}

}  // namespace detail

namespace {

#if DONUT_FLOAT_CHARCONV
template <typename T>
std::string ToText(T v, bool fixed) {
  char buf[512];
  const auto res = fixed ? std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed)
                         : std::to_chars(buf, buf + sizeof buf, v);
  // to_chars writes no terminator, so res.ptr marks the end.
  return std::string(buf, res.ptr);
}
#else
template <typename T>
std::string ToText(T v, bool fixed) {
  return detail::PrintfShortestText(static_cast<double>(v), sizeof(T) == sizeof(float), fixed);
}
#endif

}  // namespace

std::string ShortestText(double v) { return ToText(v, false); }
std::string ShortestText(float v) { return ToText(v, false); }
std::string ShortestFixedText(float v) { return ToText(v, true); }

bool ParseDouble(std::string_view text, double& out) {
#if DONUT_FLOAT_CHARCONV
  const auto r = std::from_chars(text.data(), text.data() + text.size(), out);
  // "1.5x" is refused by the pointer test, though out already holds 1.5.
  return r.ec == std::errc() && r.ptr == text.data() + text.size();
#else
  return detail::StrtodParse(text, out);
#endif
}

}  // namespace engine
