// CashAmountParticles: an element that, from its first enable, drifts from startpos to endpos
// (world positions) and resizes from startsize to endsize (local scales) along two curves over
// liveDuration seconds, then hides itself. A timed routine of this component.
#pragma once
#include <glm/glm.hpp>

#include "platform/engine/component.h"
#include "platform/engine/curve.h"

namespace game {

class CashAmountParticles final : public engine::Component {
 public:
  float liveDuration = 5;
  engine::AnimationCurve Movebehariour;
  engine::AnimationCurve Sizebehariour;
  glm::vec3 startpos{0};
  glm::vec3 endpos{0};
  glm::vec3 startsize{1};
  glm::vec3 endsize{1};

  void OnEnable() override;

 private:
  engine::Routine Live();

  bool started_ = false;
};

}  // namespace game
