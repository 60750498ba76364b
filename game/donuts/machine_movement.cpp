// The press stroke and the continuous loop of a machine's moving part.
#include "game/donuts/machine_movement.h"

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"

namespace game {
namespace {

// Normalised interpolation by any factor (outside 0..1 it extrapolates), along the shorter arc.
glm::quat NLerpUnclamped(const glm::quat& a, glm::quat b, float t) {
  if (glm::dot(a, b) < 0) b = -b;
  const glm::quat q = a * (1 - t) + b * t;
  const float len = glm::length(q);
  return len > 0 ? q / len : a;
}

}  // namespace

void MachineMovement::Start() {
  if (Handle) {
    initPos_ = Handle->Xform().LocalPosition();
    initRot_ = Handle->Xform().LocalRotation();
  }
  flag_ = true;
}

void MachineMovement::Update() {
  if (!playOnUpdate) return;
  t_ += GetEngine().GetTime().DeltaTime();
  if (t_ > 1) t_ = 0;
  const float c = behavior.Evaluate(t_);
  Pose(c, canRotate);
  if (!down_ && c >= kBottom) {
    down_ = true;
    engine::InvokeAll(OnBottom);
  } else if (down_ && c < kRisen) {
    down_ = false;
  }
}

void MachineMovement::OnDisable() {
  // Hiding the machine stops its stroke routine; without this the press would never move again.
  flag_ = true;
}

void MachineMovement::StartMoving() {
  if (!flag_ || !Owner().ActiveInHierarchy()) return;
  StartRoutine(Stroke(canRotate));
}

engine::Routine MachineMovement::Stroke(bool with_rotation) {
  flag_ = false;
  t_ = 0;
  while (t_ < 1) {
    t_ += GetEngine().GetTime().DeltaTime() * kStrokeSpeed;
    Pose(behavior.EvaluateClamped01(t_), with_rotation);
    co_await engine::NextFrame{};
  }
  flag_ = true;
}

void MachineMovement::Pose(float c, bool with_rotation) {
  if (!Handle) return;
  engine::Transform& t = Handle->Xform();
  t.SetLocalPosition(initPos_ + (DownPos - initPos_) * c);
  if (with_rotation) t.SetLocalRotation(NLerpUnclamped(initRot_, rotation, c));
}

}  // namespace game
