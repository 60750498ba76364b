// The address check and the button.
#include "monetization/splash/privacy_policy_btn.h"

#include <cctype>
#include <string>

#include "monetization/hub/ads_manager.h"
#include "platform/engine/log.h"

namespace monetization {

// Stands between a policy link and the system's URL handler. A press of the button goes through
// VisitPrivacyPolicyChecked, which reads the address from the hub and lets the hub open it only
// after the syntax test here.
bool IsWebAddress(std::string_view url) {
  std::string lower;
  // Eight characters cover the longer scheme; substr clamps, so a shorter or empty url is fine.
  for (char c : url.substr(0, 8)) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  size_t host = 0;
  if (lower.rfind("https://", 0) == 0)
    host = 8;
  else if (lower.rfind("http://", 0) == 0)
    host = 7;
  else
    return false;
  if (host >= url.size()) return false;
  const char first = url[host];
  if (first == '/' || first == '?' || first == '#' || first == '@' || first == ':') return false;
  for (char c : url)
    if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f) return false;  // no spaces or control characters
  return true;
}

void VisitPrivacyPolicyChecked() {
  AdsManager* hub = AdsManager::Instance();
  if (!hub) {
    engine::LogWarning("monetization", "privacy policy: no hub");
    return;
  }
  if (!hub->PrivacyPolicy.empty() && !IsWebAddress(hub->PrivacyPolicy)) {
    engine::LogError("monetization", "privacy policy address is not a web address: " + hub->PrivacyPolicy);
    return;
  }
  hub->VisitPrivacyPolicy();
}

void PrivacyPolicyBtn::VisitWebsite() { VisitPrivacyPolicyChecked(); }

}  // namespace monetization
