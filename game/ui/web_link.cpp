// Address filtering in front of the system's URL handler.
#include "game/ui/web_link.h"

#include <cctype>
#include <string>

#include "platform/android.h"
#include "platform/engine/log.h"

namespace game {
namespace {

constexpr size_t kMaxAddressLength = 2048;

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  return true;
}

// The refused text as it can go into a log line: shortened, unprintables shown as '?'.
std::string Printable(std::string_view text) {
  std::string out(text.substr(0, 200));
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) == 0x7f) c = '?';
  return out;
}

}  // namespace

bool IsWebAddress(std::string_view url) {
  if (url.empty() || url.size() > kMaxAddressLength) return false;
  for (const char c : url) {
    const auto u = static_cast<unsigned char>(c);
    // Spaces and control characters would let one address smuggle another past the handler.
    if (u <= 0x20 || u == 0x7f) return false;
  }
  size_t rest = 0;
  if (StartsWithNoCase(url, "https://"))
    rest = 8;
  else if (StartsWithNoCase(url, "http://"))
    rest = 7;
  else
    return false;
  const size_t host_end = url.find_first_of("/?#", rest);
  const std::string_view host = url.substr(rest, host_end == std::string_view::npos ? url.npos : host_end - rest);
  // Credentials before the host ("https://good.example@evil.example") are not something we link to.
  return !host.empty() && host.find('@') == std::string_view::npos && host.front() != ':' && host.front() != '.';
}

bool OpenWebAddress(std::string_view url, std::string_view who) {
  if (!IsWebAddress(url)) {
    engine::LogWarning("ui", std::string(who) + ": refused to open \"" + Printable(url) +
                                 "\" (only http and https addresses are opened)");
    return false;
  }
  android::OpenURL(url);
  return true;
}

}  // namespace game
