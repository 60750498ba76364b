// SplashCallback: what the splash continues with once the privacy policy is accepted (the loading
// bar components below derive from it). Abstract; a scene names a concrete one.
#pragma once
#include "platform/engine/component.h"

namespace monetization {

class SplashCallback : public engine::Component {
 public:
  virtual void OnPolicyAccepted() = 0;
};

}  // namespace monetization
