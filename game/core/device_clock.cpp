// The device clock: a pinned test value, else the running engine's device clock.
#include "game/core/device_clock.h"

#include <cmath>

#include "platform/engine/engine.h"

namespace game {
namespace {

std::optional<LocalDateTime>& Pinned() {
  static std::optional<LocalDateTime> pinned;
  return pinned;
}

}  // namespace

double DeviceNowSeconds() {
  if (Pinned()) return static_cast<double>(engine::ToLocalSeconds(*Pinned()));
  if (engine::Engine* e = engine::Engine::Current())
    return e->GetDevice().clock.NowSeconds(e->GetTime().unscaled_time);
  return engine::SystemLocalSeconds();
}

LocalDateTime DeviceNow() {
  if (Pinned()) return *Pinned();
  return engine::FromLocalSeconds(static_cast<int64_t>(std::floor(DeviceNowSeconds())));
}

void SetDeviceClockForTesting(std::optional<LocalDateTime> fixed) { Pinned() = fixed; }

}  // namespace game
