// CakeFollow: places the donut line's camera rig after its target, with the sideways movement
// halved (a fifth in automatic mode with ExcludeX) so the view stays calm while the player steers.
// Driven by the runner every running frame, or by itself after every frame when Auto is set. The
// position is set directly, without smoothing. Limits: the rig's rotation is left as authored.
#pragma once
#include <glm/glm.hpp>

#include "platform/engine/component.h"
#include "platform/engine/object.h"

namespace engine {
class GameObject;
}

namespace game {

class CakeFollow final : public engine::Component {
 public:
  // Editor fields, in declaration order.
  engine::Ref<engine::GameObject> Target;
  glm::vec3 offset{0};  // added to the target's position
  glm::vec3 desirPos{0};  // the position just computed
  bool Auto = false;      // follow after every frame instead of being driven by the runner
  bool ExcludeX = false;  // automatic mode: a fifth of the sideways movement
  glm::vec3 CurrentVelocity{1, 1, 1};

  // The runner's call; nothing in automatic mode.
  void follow();
  // The automatic rule.
  void AutoFollow();
  // The runner's rule without the automatic-mode check, for an immediate placement.
  void QuickFollow();

  void LateUpdate() override;

 private:
  // Target + offset with x divided by x_divisor; nothing without a target.
  void Place(float x_divisor);
};

}  // namespace game
