// AutoMove: sways its object around the position it had when first enabled, along each axis by
// amplitude x sin(phase), each phase advancing by its velocity once per frame (per frame, not per
// second: the sway speed follows the frame rate, as tuned).
#pragma once
#include <glm/glm.hpp>

#include "platform/engine/component.h"

namespace game {

class AutoMove final : public engine::Component {
 public:
  float m_AmplitudeX = 3;
  float m_AmplitudeY = 3;
  float m_AmplitudeZ = 3;
  float m_VelocityX = 0.08f;  // radians per frame
  float m_VelocityY = 0.08f;
  float m_VelocityZ = 0.08f;

  const glm::vec3& Orig() const { return m_Orig; }

  void OnEnable() override;
  void Update() override;

 private:
  float m_AccumulatorX = 0;
  float m_AccumulatorY = 0;
  float m_AccumulatorZ = 0;
  glm::vec3 m_Orig{0};
  bool remembered_ = false;
};

}  // namespace game
