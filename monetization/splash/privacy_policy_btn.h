// PrivacyPolicyBtn: a button handler that opens the hub's privacy-policy address, and the check
// every policy link of the package goes through: only http and https addresses are opened, so a
// bad setting cannot hand a file, intent or script address to the system's URL handler.
#pragma once
#include <string_view>

#include "platform/engine/component.h"

namespace monetization {

// An absolute http:// or https:// address with a host (scheme letters in any case).
bool IsWebAddress(std::string_view url);

// The hub's VisitPrivacyPolicy when its address is a web address (or empty: the hub says it is
// missing); otherwise logged and not opened. Nothing without a hub.
void VisitPrivacyPolicyChecked();

class PrivacyPolicyBtn final : public engine::Component {
 public:
  void VisitWebsite();
};

}  // namespace monetization
