// The far-clip opening, as a routine on unscaled frame time.
#include "game/runner/going_cam_far_view.h"

#include <algorithm>

#include "platform/camera_rig.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"

namespace game {

void GoingCamFarView::OnEnable() {
  if (enabled_once_) return;
  enabled_once_ = true;
  StartRoutine(OpenView());
}

engine::Routine GoingCamFarView::OpenView() {
  const engine::Ref<rig::VirtualCamera> cam(Owner().GetComponent<rig::VirtualCamera>());
  if (!cam) co_return;
  const float d0 = cam->lens.far_clip;
  float t = 0;
  while (t < 1) {
    // Counted from the frame after the enable, so the opening takes Duration of real time.
    co_await engine::NextFrame{};
    if (!cam) co_return;
    const float dt = GetEngine().GetTime().unscaled_delta_time;
    t = Duration > 0 ? t + dt / Duration : 1.0f;
    cam->lens.far_clip = d0 + std::clamp(t, 0.0f, 1.0f) * (TargetFar - d0);
  }
}

}  // namespace game
