// AvoidAppOpen: once the player has touched the screen (after the component's first second), no
// app-open ad is shown automatically for the rest of the process. It then hides its own object, in
// this scene and in every later one. Relies on the engine's input and the hub. Main thread only.
#pragma once
#include "platform/engine/component.h"

namespace monetization {

class AvoidAppOpen final : public engine::Component {
 public:
  static constexpr float kIgnoreTouchSeconds = 1.0f;

  // True until the first qualifying touch of the process.
  static inline bool flag = true;
  // Unscaled seconds since the component began updating.
  float timer = 0;

  void Start() override;
  void Update() override;
};

}  // namespace monetization
