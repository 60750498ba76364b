// MoveToWards: a collected key icon. When created it shows the level flow's key bar, waits 0.1 s,
// flies in one second (linear) to the world position of the bar's slot numbered by the stored key
// count (clamped to 0..2), then raises the key count by one, lets the bar hide itself a second
// later (KeyBar::HideWithDelay) and hides itself. Slots are the bar's KeyBar keys; without them
// (or without a level flow) the icon stays where it is. Relies on GameManager and KeyBar.
#pragma once
#include <glm/glm.hpp>

#include "platform/engine/component.h"

namespace game {

class MoveToWards final : public engine::Component {
 public:
  static constexpr float kShowBarSeconds = 0.1f;
  static constexpr float kBarHideSeconds = 1.0f;

  const glm::vec3& InitPos() const { return initPos; }
  const glm::vec3& TargetPos() const { return targetPos; }

  void Start() override;

 private:
  engine::Routine Fly();

  glm::vec3 initPos{0};
  glm::vec3 targetPos{0};
  float duration = 1;
};

}  // namespace game
