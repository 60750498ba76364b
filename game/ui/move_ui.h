// MoveUi: each time it is enabled (after a first enable that remembers where it started), goes back
// to its start, waits `delay` seconds and moves toward the target's current world position over
// one second, the share of the way given by `curve` at the elapsed time (not clamped: a curve above
// 1 overshoots). The routine ends with the object's deactivation; a new enable restarts it.
#pragma once
#include <glm/glm.hpp>

#include "platform/engine/component.h"
#include "platform/engine/curve.h"
#include "platform/engine/object.h"

namespace engine {
class GameObject;
}

namespace game {

class MoveUi final : public engine::Component {
 public:
  engine::Ref<engine::GameObject> TargetPostion;  // its Transform is the target
  float delay = 0;
  engine::AnimationCurve curve = engine::AnimationCurve::Linear(0, 0, 1, 1);

  const glm::vec3& InitPos() const { return initPos; }

  void OnEnable() override;

 private:
  engine::Routine Move();

  glm::vec3 initPos{0};
  bool flag = false;
  engine::RoutineHandle routine_;
};

}  // namespace game
