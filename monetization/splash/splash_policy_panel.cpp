// Button wiring and hiding.
#include "monetization/splash/splash_policy_panel.h"

#include "platform/engine/game_object.h"
#include "platform/engine/ui_button.h"
#include "platform/engine/ui_canvas.h"

namespace monetization {

// Passes each callback to its button where the template names one; a callback without a button is
// dropped.
void SplashPolicyPanel::SetListeners(std::function<void()> onAccept, std::function<void()> onVisit) {
  if (m_AcceptBtn) m_AcceptBtn->AddListener(std::move(onAccept));
  if (m_PolicyBtn) m_PolicyBtn->AddListener(std::move(onVisit));
}

void SplashPolicyPanel::HideCanvas() {
  // Without a named canvas the panel's own object is switched off, so the panel still goes away.
  if (m_Canvas)
    m_Canvas->Owner().SetActive(false);
  else
    Owner().SetActive(false);
}

}  // namespace monetization
