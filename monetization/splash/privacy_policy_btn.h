// PrivacyPolicyBtn: a button handler that opens the hub's privacy-policy address. The hub's
// VisitPrivacyPolicy checks the address (platform/outward_address.h), so a bad setting cannot hand
// a file, intent or script address to the system's URL handler.
#pragma once

#include "platform/engine/component.h"

namespace monetization {

// The hub's VisitPrivacyPolicy; logged and nothing without a hub.
void VisitPrivacyPolicyChecked();

class PrivacyPolicyBtn final : public engine::Component {
 public:
  void VisitWebsite();
};

}  // namespace monetization
