// Shortest round-trip texts: the standard library's where it has them.
#include "platform/engine/number_text.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <system_error>

namespace engine {
namespace {

#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
template <typename T>
std::string ToText(T v, bool fixed) {
  char buf[64];
  const auto res = fixed ? std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed)
                         : std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, res.ptr);
}
#else
template <typename T>
std::string ToText(T v, bool fixed) {
  char buf[512];  // a fixed float can have 39 digits before the point and 45 after
  for (int precision = fixed ? 0 : 1; precision <= 120; ++precision) {
    std::snprintf(buf, sizeof buf, fixed ? "%.*f" : "%.*g", precision, static_cast<double>(v));
    const T back = sizeof(T) == sizeof(float) ? static_cast<T>(std::strtof(buf, nullptr)) : static_cast<T>(std::strtod(buf, nullptr));
    if (back == v || v != v) break;
  }
  return buf;
}
#endif

}  // namespace

std::string ShortestText(double v) { return ToText(v, false); }
std::string ShortestText(float v) { return ToText(v, false); }
std::string ShortestFixedText(float v) { return ToText(v, true); }

bool ParseDouble(std::string_view text, double& out) {
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
  const auto r = std::from_chars(text.data(), text.data() + text.size(), out);
  return r.ec == std::errc() && r.ptr == text.data() + text.size();
#else
  if (text.empty() || text.front() == ' ' || text.front() == '+' || text.front() == '\t' || text.front() == '\n')
    return false;
  // strtod also reads hexadecimal, which from_chars's general format does not.
  const size_t digits = text.front() == '-' ? 1 : 0;
  if (text.size() > digits + 1 && text[digits] == '0' && (text[digits + 1] == 'x' || text[digits + 1] == 'X')) return false;
  const std::string copy(text);
  char* end = nullptr;
  const double v = std::strtod(copy.c_str(), &end);
  if (end != copy.c_str() + copy.size()) return false;
  out = v;
  return true;
#endif
}

}  // namespace engine
