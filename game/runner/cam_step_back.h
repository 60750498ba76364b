// CamStepBack: keeps a camera rig at the offset from the runner it had when it was created (no
// smoothing, no rotation), re-parented under CamParent, and computes the screen-shape offset and a
// step-back position for callers to apply. Relies on the level flow for the runner and on the
// rig's camera-offset extension. Limits: it moves the rig after every frame, so a camera brain
// that updated earlier in the same late step sees the new place one frame later.
#pragma once
#include <glm/glm.hpp>

#include "platform/engine/component.h"
#include "platform/engine/curve.h"
#include "platform/engine/object.h"

namespace engine {
class GameObject;
}
namespace rig {
class CameraOffset;
}

namespace game {

class CamStepBack final : public engine::Component {
 public:
  static constexpr float kMaxSteps = 5.0f;

  // Editor fields, in declaration order (the extension and the runner are found, not set).
  engine::AnimationCurve PosBehavior;  // shape of the step-back distance over 0..1
  glm::vec3 Offset{0};                 // screen-shape offset, computed when first enabled
  glm::vec3 followOffset{0};           // rig minus runner, captured at creation
  bool CanFollow = false;
  engine::Ref<engine::GameObject> CamParent;

  // s = PosBehavior(clamp(steps, 0, 5) / 5) x 5 along the rig's forward f: DesirePos =
  // (-f.x s, f.y s / -3, -f.z s). Computed only; applying it is the caller's business.
  void SetpBack(float steps);
  const glm::vec3& DesirePos() const { return DesirePos_; }
  // The runner followed (null without a level flow, or when CanFollow was off at creation).
  engine::GameObject* Target() const { return Target_.Get(); }

  void Awake() override;
  void OnEnable() override;
  void LateUpdate() override;

 private:
  engine::Ref<rig::CameraOffset> cam_;
  glm::vec3 DesirePos_{0};
  engine::Ref<engine::GameObject> Target_;
  bool enabled_once_ = false;
};

}  // namespace game
