// The ramp-split zone's lane choice and its count of donuts inside.
#include "game/track/change_ramp_width.h"

#include <algorithm>

#include "game/runner/donut_reference.h"
#include "game/runner/player_movement.h"
#include "platform/engine/game_object.h"
#include "platform/engine/physics.h"
#include "platform/engine/transform.h"

namespace game {
namespace {

// Holds the runner to one lane while tagged donuts are in the zone. Entry sets the lane and
// records the collider in inside_; exit and the prune on each physics step take entries out, and
// the removal that empties the list gives the width back.
bool StillCounts(const engine::Ref<engine::Collider>& c) {
  return c && c->IsActiveAndEnabled() && c->Owner().CompareTag("Player");
}

}  // namespace

void ChangeRampWidth::Awake() { inside_.reserve(DonutReference::kLineCapacity); }

void ChangeRampWidth::OnTriggerEnter(engine::Collider& other) {
  if (!other.Owner().CompareTag("Player")) return;
  PlayerMovement* runner = CurrentRunner();
  // With no runner the side defaults to Right. x = 0.4 gives the range 0.5 to 1.5, and x = -0.4
  // gives -1.5 to -0.5.
  const bool right = !runner || runner->Xform().LocalPosition().x >= 0;
  RampSide_ = right ? PathSide_Enum::Right : PathSide_Enum::Left;
  minValue = right ? kLaneInner : -kLaneOuter;
  MaxValue = right ? kLaneOuter : -kLaneInner;
  if (runner) runner->ChangePathArea(false, minValue, MaxValue);
  if (std::none_of(inside_.begin(), inside_.end(), [&other](const auto& c) { return c.Get() == &other; }))
    inside_.emplace_back(&other);
}

void ChangeRampWidth::OnTriggerExit(engine::Collider& other) {
  const auto before = inside_.size();
  std::erase_if(inside_, [&other](const auto& c) { return !c || c.Get() == &other; });
  // An exit that removes nothing, such as an untagged object's, must not touch the runner's range.
  if (inside_.size() != before) RestoreIfEmpty();
}

void ChangeRampWidth::FixedUpdate() { Prune(); }

void ChangeRampWidth::Prune() {
  // Without this return an idle zone would ask for the full width on every physics step.
  if (inside_.empty()) return;
  std::erase_if(inside_, [](const auto& c) { return !StillCounts(c); });
  RestoreIfEmpty();
}

void ChangeRampWidth::RestoreIfEmpty() {
  if (!inside_.empty()) return;
  if (PlayerMovement* runner = CurrentRunner()) runner->ChangePathArea(true, 0, 0);
}

}  // namespace game
