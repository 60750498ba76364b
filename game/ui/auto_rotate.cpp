// Spin and bob.
#include "game/ui/auto_rotate.h"

#include "platform/engine/engine.h"
#include "platform/engine/transform.h"

namespace game {

void AutoRotate::OnEnable() {
  if (remembered_) return;
  remembered_ = true;
  initPos = Xform().Position();
  euler_ = Xform().EulerAngles();
}

void AutoRotate::Update() {
  const engine::Time& time = GetEngine().GetTime();
  euler_ += Axis * time.delta_time;
  // Whole turns are dropped so the angles keep their precision over a long session.
  euler_ = glm::mod(euler_, glm::vec3(360.0f));
  Xform().SetEulerAngles(euler_);
  if (UpDown) {
    glm::vec3 p = Xform().Position();
    p.y = initPos.y + behavior.Evaluate(static_cast<float>(time.time) / 5.0f) / 3.0f;
    Xform().SetPosition(p);
  }
}

}  // namespace game
