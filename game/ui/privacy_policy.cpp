// The accept button of the policy panel.
#include "game/ui/privacy_policy.h"

#include "platform/engine/log.h"

namespace game {

void PrivacyPolicy::Start() {
  if (!AcceptBtn) {
    engine::LogWarning("ui", "privacy policy: no accept button");
    return;
  }
  // Through the reference, so a splash destroyed first turns the click into nothing.
  AcceptBtn->AddListener([splash = Splash] {
    if (game::Splash* s = splash.Get()) s->Accept();
  });
}

}  // namespace game
