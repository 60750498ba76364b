// The first-launch panel, acceptance and hand-over. A missing panel template cannot ask for the
// policy, so the splash then waits (logged) rather than starting the package unasked.
#include "monetization/splash/splash_manager.h"

#include "monetization/core/ad_constants.h"
#include "monetization/debug/monetization_debugger.h"
#include "monetization/hub/ads_manager.h"
#include "monetization/splash/privacy_policy_btn.h"
#include "monetization/splash/splash_callback.h"
#include "monetization/splash/splash_policy_panel.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"

namespace monetization {

// Decides at start whether the policy must be asked for. A stored acceptance goes straight to
// OnPolicyAccepted; otherwise the panel is created and its accept button leads there through
// Accept, which also stores the answer and hides the panel. Both paths start the hub first and
// then the callback.
void SplashManager::Start() {
  if (AdConstants::PolicyAccepted()) {
    OnPolicyAccepted();
    return;
  }
  engine::GameObject* panel = GetEngine().Instantiate(resourcePath);
  PolicyPanel = panel ? panel->GetComponent<SplashPolicyPanel>() : nullptr;
  if (!PolicyPanel) {
    engine::LogError("monetization", "splash: no policy panel at " + resourcePath);
  } else {
    // The listener holds a Ref and looks the manager up at each press, so a press after the
    // manager is gone does nothing.
    engine::Ref<SplashManager> self(this);
    PolicyPanel->SetListeners(
        [self] {
          if (SplashManager* splash = self.Get()) splash->Accept();
        },
        [] { VisitPrivacyPolicyChecked(); });
  }
  // Reached with or without a panel, but not when the policy was accepted earlier.
  GetEngine().CreateObject("MonetizationDebugger").AddComponent<MonetizationDebugger>();
}

void SplashManager::Accept() {
  if (accepted_) return;
  OnPolicyAccepted();
  AdConstants::AcceptPolicy();
  if (PolicyPanel) PolicyPanel->HideCanvas();
}

void SplashManager::OnPolicyAccepted() {
  // Set before the hub and the callback run, so an accept arriving during them returns early.
  accepted_ = true;
  // A missing hub is only logged; the callback below still runs, so loading goes on without it.
  if (AdsManager* hub = AdsManager::Instance())
    hub->Initialize();
  else
    engine::LogWarning("monetization", "splash: no hub to start");
  if (Callback)
    Callback->OnPolicyAccepted();
  else
    engine::LogWarning("monetization", "splash: no callback to continue with");
}

}  // namespace monetization
