// The flame thrower's two-phase cycle.
#include "game/track/flame_thrower.h"

#include <algorithm>

#include "game/track/flames.h"

namespace game {
namespace {

// Loops for ever, lighting the outer pair and the middle jet in turn through Flames.
void Light(const engine::Ref<Flames>& jet, bool on) {
  if (!jet) return;
  if (on) jet->Play();
  else jet->Stop();
}

}  // namespace

void FlameThrower::Start() { StartFlaming(); }

void FlameThrower::StartFlaming() {
  // Two cycles at once would switch the same jets against each other.
  StopRoutine(cycle_);
  cycle_ = StartRoutine(Flaming());
}

engine::Routine FlameThrower::Flaming() {
  for (;;) {
    Light(middleFlame, false);
    Light(leftFlame, true);
    Light(rightFlame, true);
    // A negative time counts as 0. Flames needs 1 s to arm, so a 2 s phase is dangerous for about
    // its second half.
    co_await engine::Seconds{std::max(TimeBtwFlames, 0.0f)};
    Light(middleFlame, true);
    Light(leftFlame, false);
    Light(rightFlame, false);
    co_await engine::Seconds{std::max(TimeBtwFlames, 0.0f)};
  }
}

}  // namespace game
