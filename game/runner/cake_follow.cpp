// The line camera's placement rules.
#include "game/runner/cake_follow.h"

#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"

namespace game {
namespace {

// Sets a rig's position from its target through Place, driven by LateUpdate when Auto is set and
// by follow otherwise.
constexpr float kFollowDivisor = 2.0f;    // half the sideways movement
constexpr float kExcludedDivisor = 5.0f;  // a fifth

}  // namespace

void CakeFollow::follow() {
  if (Auto) return;
  QuickFollow();
}

void CakeFollow::QuickFollow() { Place(kFollowDivisor); }

void CakeFollow::AutoFollow() { Place(ExcludeX ? kExcludedDivisor : kFollowDivisor); }

void CakeFollow::LateUpdate() {
  if (Auto) AutoFollow();
}

void CakeFollow::Place(float x_divisor) {
  if (!Target) return;
  const glm::vec3 t = Target->Xform().Position();
  // The offset is divided too: target x 3 plus offset 1 gives 2 with divisor 2.
  desirPos = {(t.x + offset.x) / x_divisor, t.y + offset.y, t.z + offset.z};
  Xform().SetPosition(desirPos);
}

}  // namespace game
