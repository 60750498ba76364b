// PrivacyPolicy: wires the policy panel's accept button to the splash's Accept when first enabled.
// Relies on Splash and the engine's Button. temp and index are kept for content and not used.
#pragma once
#include "game/ui/splash.h"
#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/engine/ui_button.h"

namespace game {

using SplashRef = engine::Ref<Splash>;

class PrivacyPolicy final : public engine::Component {
 public:
  SplashRef Splash;
  engine::Ref<engine::Button> AcceptBtn;
  engine::Ref<engine::GameObject> temp;
  int index = 0;

  void Start() override;
};

}  // namespace game
