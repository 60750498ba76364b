// The narrow-screen correction, applied once.
#include "game/runner/height_adjust.h"

#include "game/runner/screen_shape.h"
#include "platform/camera_rig.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"

namespace game {
namespace {

constexpr float kShapeShift = 5.0f;

}  // namespace

void HeightAdjust::OnEnable() {
  // Only the first enable: a second would add the correction on top of itself.
  if (enabled_once_) return;
  enabled_once_ = true;
  cam_ = Owner().GetComponent<rig::CameraOffset>();
  const engine::Screen& screen = GetEngine().GetScreen();
  Offset_ = {0, 0, ScreenShapeDepth(screen.width, screen.height, kShapeShift)};
  if (!cam_) return;
  init_ = cam_->offset;
  cam_->offset = init_ + Offset_;
}

}  // namespace game
