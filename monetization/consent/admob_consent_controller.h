// Consent state of the user. Minimal version: only the flag that analytics reads; the consent flow
// completes this class later. Atomic because ad SDK threads read it.
#pragma once
#include <atomic>

namespace monetization {

class AdmobConsentController {
 public:
  // The user consented to personalised ads.
  static inline std::atomic<bool> isPersonalized{false};
};

}  // namespace monetization
