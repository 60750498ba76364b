// Facing the main camera.
#include "game/runner/look_at_camera.h"

#include "platform/engine/camera.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"

namespace game {

void LookAtCamera::OnEnable() {
  if (enabled_once_) return;
  enabled_once_ = true;
  FindCamera();
}

void LookAtCamera::FindCamera() {
  if (engine::Camera* main = engine::Camera::Main(GetEngine())) cam_ = &main->Owner();
}

void LookAtCamera::Update() {
  if (!cam_) FindCamera();
  if (!cam_) return;
  const glm::vec3 target = cam_->Xform().Position();
  // Standing on the camera there is no direction to face.
  if (glm::length(target - Xform().Position()) < 1e-6f) return;
  Xform().LookAt(target);
}

}  // namespace game
