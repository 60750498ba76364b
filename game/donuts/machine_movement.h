// MachineMovement: the press stroke of a machine's moving part (stamp, cutter, press). On demand a
// stroke moves the handle from its rest pose to DownPos/rotation and back along `behavior` in 1/8
// s; a request during a stroke is ignored. With playOnUpdate the handle instead loops every frame,
// and OnBottom is called each time a loop brings it down to its bottom pose (the hammer's impact).
// Limits: the handle pose is local to its parent; the stroke allocates nothing after its start.
#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/engine/component.h"
#include "platform/engine/curve.h"
#include "platform/engine/object.h"
#include "platform/engine/persistent_call.h"
#include "platform/engine/routine.h"

namespace engine {
class GameObject;
}  // namespace engine

namespace game {

class MachineMovement final : public engine::Component {
 public:
  // Editor fields, in declaration order.
  engine::Ref<engine::GameObject> Handle;  // the moving part (its transform is posed)
  glm::vec3 DownPos{0};                    // its local position at the bottom of a stroke
  glm::quat rotation{1, 0, 0, 0};          // its local rotation at the bottom of a stroke
  engine::AnimationCurve behavior;         // stroke profile over 0..1 (0 rest, 1 bottom)
  bool playOnUpdate = false;               // loop every frame instead of on demand
  bool canRotate = true;                   // strokes also rotate the part
  engine::PersistentCalls OnBottom;        // content calls at each loop's bottom (playOnUpdate)

  // One stroke, unless one is running.
  void StartMoving();
  // No stroke is running.
  bool Idle() const { return flag_; }
  float StrokeTime() const { return t_; }
  const glm::vec3& initPos() const { return initPos_; }
  const glm::quat& initRot() const { return initRot_; }

  void Start() override;
  void Update() override;
  void OnDisable() override;

  // Strokes run at this many strokes' worth of time per second (a stroke lasts 1/8 s).
  static constexpr float kStrokeSpeed = 8.0f;
  // A loop's pose counts as its bottom from this far down, and rises again below kRisen: frames
  // sample the curve, so its peak of 1 is seldom met exactly.
  static constexpr float kBottom = 0.95f;
  static constexpr float kRisen = 0.5f;

 private:
  engine::Routine Stroke(bool with_rotation);
  // The handle between its rest pose (c = 0) and its bottom pose (c = 1); c may overshoot.
  void Pose(float c, bool with_rotation);

  glm::vec3 initPos_{0};
  glm::quat initRot_{1, 0, 0, 0};
  bool flag_ = true;
  float t_ = 0;
  bool down_ = false;  // the loop is at its bottom and has called OnBottom
};

}  // namespace game
