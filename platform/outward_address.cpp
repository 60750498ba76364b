// Address and app identifier checks in front of the system's URL handler.
#include "platform/outward_address.h"

#include <algorithm>
#include <vector>

#include "platform/android.h"
#include "platform/engine/log.h"

namespace outward {
namespace {

// Longest address accepted, in bytes. Exactly 2048 passes, 2049 is refused before any character is
// looked at.
constexpr size_t kMaxAddressLength = 2048;

// These tests compare ASCII ranges directly, so the locale has no say and a negative char simply
// reads as false.
bool IsAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHex(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// The prefix must be given in lower case: only the text is folded, so a capital in the prefix
// would never match.
bool StartsWithNoCase(std::string_view text, std::string_view lower_prefix) {
  if (text.size() < lower_prefix.size()) return false;
  for (size_t i = 0; i < lower_prefix.size(); ++i) {
    const char c = text[i];
    if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != lower_prefix[i]) return false;
  }
  return true;
}

// A host name: labels of letters, digits and inner hyphens, 1-63 each, 253 in all, the last one
// not all digits; or a dotted-quad IPv4 address.
bool IsHost(std::string_view host) {
  if (host.empty() || host.size() > 253) return false;
  std::vector<std::string_view> labels;
  // Empty labels are kept: "a..b" splits into "a", "" and "b", and a trailing dot leaves an empty
  // last label. The checks below then refuse the host.
  for (size_t start = 0;;) {
    const size_t dot = host.find('.', start);
    labels.push_back(host.substr(start, dot == std::string_view::npos ? host.npos : dot - start));
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  auto numeric = [](std::string_view l) { return !l.empty() && std::all_of(l.begin(), l.end(), IsDigit); };
  if (std::all_of(labels.begin(), labels.end(), numeric))
    return labels.size() == 4 && std::all_of(labels.begin(), labels.end(), [](std::string_view l) {
             return l.size() <= 3 && std::stoi(std::string(l)) <= 255;
           });
  // Reached only with a non-numeric label somewhere, so this refuses names such as "example.1".
  if (numeric(labels.back())) return false;
  return std::all_of(labels.begin(), labels.end(), [](std::string_view l) {
    return !l.empty() && l.size() <= 63 && l.front() != '-' && l.back() != '-' &&
           std::all_of(l.begin(), l.end(), [](char c) { return IsAlpha(c) || IsDigit(c) || c == '-'; });
  });
}

bool IsIpv6Literal(std::string_view host) {
  // Four characters is the length of "[::]".
  if (host.size() < 4 || host.front() != '[' || host.back() != ']') return false;
  const std::string_view inside = host.substr(1, host.size() - 2);
  return inside.find(':') != std::string_view::npos &&
         std::all_of(inside.begin(), inside.end(), [](char c) { return IsHex(c) || c == ':' || c == '.'; });
}

bool IsPort(std::string_view port) {
  // The five-digit cap keeps std::stoi within int; 99999 still gets through here and fails the
  // range test below.
  if (port.empty() || port.size() > 5 || !std::all_of(port.begin(), port.end(), IsDigit)) return false;
  const int n = std::stoi(std::string(port));
  return n >= 1 && n <= 65535;
}

}  // namespace

bool IsWebAddress(std::string_view url) {
  if (url.empty() || url.size() > kMaxAddressLength) return false;
  for (const char c : url) {
    const auto u = static_cast<unsigned char>(c);
    // Spaces, control characters and raw non-ASCII bytes would let one address smuggle another
    // past the handler (a header after a line break, a look-alike host).
    // A backslash is no URL character; some handlers read it as a slash.
    if (u <= 0x20 || u >= 0x7f || c == '\\') return false;
  }
  size_t rest = 0;
  if (StartsWithNoCase(url, "https://"))
    rest = 8;
  else if (StartsWithNoCase(url, "http://"))
    rest = 7;
  else
    return false;
  // The authority ends at the first slash, question mark or hash, so an '@' or ':' in the path or
  // query is not examined below.
  const size_t end = url.find_first_of("/?#", rest);
  const std::string_view authority = url.substr(rest, end == std::string_view::npos ? url.npos : end - rest);
  if (authority.find('@') != std::string_view::npos) return false;  // user information before the host
  std::string_view host = authority;
  // The last colon starts a port unless a ']' follows it. "[::1]:80" splits into "[::1]" and "80",
  // while in "[::1]" the last colon belongs to the address and the whole stays the host.
  if (const size_t colon = authority.rfind(':');
      colon != std::string_view::npos && authority.find(']', colon) == std::string_view::npos) {
    // A colon with nothing after it is refused too, as IsPort takes no empty text.
    if (!IsPort(authority.substr(colon + 1))) return false;
    host = authority.substr(0, colon);
  }
  return IsHost(host) || IsIpv6Literal(host);
}

bool IsAppIdentifier(std::string_view id) {
  if (id.empty() || id.size() > 255) return false;
  int segments = 0;
  size_t start = 0;
  while (true) {
    const size_t dot = id.find('.', start);
    const std::string_view segment = id.substr(start, dot == std::string_view::npos ? id.npos : dot - start);
    // The empty test must come first, since front() on an empty view is undefined. It also refuses
    // leading, trailing and doubled dots.
    if (segment.empty() || !IsAlpha(segment.front())) return false;
    if (!std::all_of(segment.begin(), segment.end(), [](char c) { return IsAlpha(c) || IsDigit(c) || c == '_'; }))
      return false;
    ++segments;
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  // A single segment is not enough: "com" fails, "com.example" passes.
  return segments >= 2;
}

std::string Printable(std::string_view text) {
  std::string out(text.substr(0, 200));
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7f) c = '?';
  return out;
}

// True means the address was handed to the system, not that a page opened. The name and channel
// serve only the warning.
bool OpenWebAddress(std::string_view url, std::string_view who, std::string_view channel) {
  if (!IsWebAddress(url)) {
    engine::LogWarning(channel, std::string(who) + ": refused to open \"" + Printable(url) +
                                    "\" (only http and https addresses with a valid host are opened)");
    return false;
  }
  android::OpenURL(url);
  return true;
}

}  // namespace outward
