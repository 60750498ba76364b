// SplashStandIn: loads the game scene after a few seconds. It holds the place of the splash
// controller (privacy panel, package start-up, loading bar), which replaces it later.
#pragma once
#include "platform/engine/component.h"

namespace game {

class SplashStandIn final : public engine::Component {
 public:
  float seconds = 0.5f;  // scaled time before the load
  int scene = 1;         // build index of the game scene

  void Start() override;

 private:
  engine::Routine LoadAfterDelay();
};

}  // namespace game
