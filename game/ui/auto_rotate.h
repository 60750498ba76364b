// AutoRotate: spins its object by Axis degrees per second about x, y and z (Euler angles, applied
// in the engine's order) and, with UpDown, bobs its height around the first-enabled position by
// behavior(game time / 5) / 3. The angles are accumulated here, so a spin past 90 degrees about x
// keeps going instead of sticking where an Euler read-back would flip. Scaled time.
#pragma once
#include <glm/glm.hpp>

#include "platform/engine/component.h"
#include "platform/engine/curve.h"

namespace game {

class AutoRotate final : public engine::Component {
 public:
  glm::vec3 Axis{0};
  bool UpDown = false;
  engine::AnimationCurve behavior;

  const glm::vec3& InitPos() const { return initPos; }

  void OnEnable() override;
  void Update() override;

 private:
  glm::vec3 initPos{0};
  glm::vec3 euler_{0};
  bool remembered_ = false;
};

}  // namespace game
