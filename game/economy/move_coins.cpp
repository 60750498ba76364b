// The coin's grow, wait, fly and shrink steps.
#include "game/economy/move_coins.h"

#include <algorithm>

#include "game/economy/flow_camera.h"
#include "game/presentation/vibration.h"
#include "platform/engine/camera.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"

namespace game {
namespace {

constexpr float kGrowRate = 10;    // 0.1 s
constexpr float kShrinkRate = 2;   // 0.5 s
constexpr int64_t kArrivalPulseMs = 10;

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

}  // namespace

void MoveCoins::Awake() {
  if (!RT) RT = Owner().GetComponent<engine::RectTransform>();
}

void MoveCoins::Move(const glm::vec3& pos) {
  if (!RT) return;
  // A coin never shown has no layout yet, and its first one would put it back on its anchor.
  RT->Refresh();
  RT->Xform().SetLocalPosition(pos);
  RT->Xform().SetLocalScale(glm::vec3(1));
  startMove = false;
  StopAllRoutines();
  StartRoutine(Flight());
}

bool MoveCoins::TargetPoint(glm::vec3& out) const {
  if (!target) return false;
  const glm::vec3 world = target->Xform().Position();
  if (!IsWordPosition) {
    out = world;  // a UI object's world position is its screen point
    return true;
  }
  engine::Camera* cam = FlowCamera(GetEngine());
  if (!cam) return false;
  out = cam->WorldToScreenPoint(world);
  return true;
}

engine::Routine MoveCoins::Flight() {
  engine::Transform& rt = RT->Xform();
  const engine::Time& time = GetEngine().GetTime();

  const glm::vec3 full = rt.LocalScale();
  for (float p = 0; p < 1;) {
    p += time.delta_time * kGrowRate;
    rt.SetLocalScale(full * Clamp01(p));
    co_await engine::NextFrame{};
  }

  co_await engine::Seconds{Delay};

  const glm::vec3 start = rt.Position();
  for (float p = 0; p < 1;) {
    p += time.delta_time * speed;
    glm::vec3 end;
    if (TargetPoint(end)) {
      end.z = start.z;
      // The curve is read within its time range, so the last step lands on the curve's end.
      rt.SetPosition(start + (end - start) * behavior.Evaluate(Clamp01(p)));
    }
    co_await engine::NextFrame{};
  }

  const glm::vec3 shrink_from = rt.LocalScale();
  for (float p = 0; p < 1;) {
    p += time.delta_time * kShrinkRate;
    glm::vec3 on_target;
    if (IsWordPosition && TargetPoint(on_target)) rt.SetPosition(glm::vec3(on_target.x, on_target.y, rt.Position().z));
    rt.SetLocalScale(glm::mix(shrink_from, glm::vec3(0), Clamp01(p)));
    co_await engine::NextFrame{};
  }

  startMove = true;
  Vibration::Vibrate(kArrivalPulseMs);
  Owner().SetActive(false);
}

}  // namespace game
