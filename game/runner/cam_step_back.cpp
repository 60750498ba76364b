// The step-back rig: capture at creation, follow after every frame.
#include "game/runner/cam_step_back.h"

#include <algorithm>

#include "game/core/game_manager.h"
#include "game/runner/screen_shape.h"
#include "platform/camera_rig.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"

namespace game {
namespace {

// Holds a rig at a fixed distance from the runner: Awake captures the offset and LateUpdate
// applies it after each frame.
constexpr float kShapeShift = 2.0f;

}  // namespace

void CamStepBack::Awake() {
  if (!CanFollow) return;
  GameManager* gm = GameManager::Instance();
  // Without a runner, Target_ stays null and LateUpdate leaves the rig alone.
  if (!gm || !gm->Player) return;
  Target_ = gm->Player;
  followOffset = Xform().Position() - Target_->Xform().Position();
  Xform().SetParent(CamParent ? &CamParent->Xform() : nullptr, /*keep_world=*/true);
}

void CamStepBack::OnEnable() {
  if (enabled_once_) return;
  enabled_once_ = true;
  cam_ = Owner().GetComponent<rig::CameraOffset>();
  const engine::Screen& screen = GetEngine().GetScreen();
  Offset = {0, 0, ScreenShapeDepth(screen.width, screen.height, kShapeShift)};
}

void CamStepBack::LateUpdate() {
  if (!CanFollow || !Target_) return;
  // Written in world space, so movement of CamParent does not add to the result.
  Xform().SetPosition(Target_->Xform().Position() + followOffset);
}

void CamStepBack::SetpBack(float steps) {
  // Steps of 2 evaluate the curve at 0.4, and a curve value of 0.4 gives s = 2; 9 steps count as
  // 5.
  const float s = PosBehavior.Evaluate(std::clamp(steps, 0.0f, kMaxSteps) / kMaxSteps) * kMaxSteps;
  const glm::vec3 f = Xform().Forward();
  DesirePos_ = {-f.x * s, f.y * s / -3.0f, -f.z * s};
}

}  // namespace game
