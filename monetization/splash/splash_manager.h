// SplashManager: the package's splash logic. On a first launch it shows the privacy-policy panel
// (an object template) and the hidden log switch, and waits for acceptance; once accepted (at once
// on later launches) it starts the hub (AdsManager::Initialize) and hands over to its Callback (a
// loading bar). Relies on AdConstants for the stored acceptance. Main thread.
#pragma once
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/object.h"

namespace monetization {

class SplashCallback;
class SplashPolicyPanel;

class SplashManager final : public engine::Component {
 public:
  engine::Ref<SplashCallback> Callback;
  std::string resourcePath = "templates/monetization/policy_panel_landscape";
  engine::Ref<SplashPolicyPanel> PolicyPanel;  // the instantiated panel

  void Start() override;

 private:
  void Accept();
  void OnPolicyAccepted();

  bool accepted_ = false;  // a double tap on accept continues once
};

}  // namespace monetization
