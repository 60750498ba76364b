// The device clock: localtime_r of the system time unless a test has pinned it.
#include "game/core/device_clock.h"

#include <ctime>

namespace game {
namespace {

std::optional<LocalDateTime>& Pinned() {
  static std::optional<LocalDateTime> pinned;
  return pinned;
}

}  // namespace

LocalDateTime DeviceNow() {
  if (Pinned()) return *Pinned();
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  LocalDateTime t;
  t.year = local.tm_year + 1900;
  t.month = local.tm_mon + 1;
  t.day = local.tm_mday;
  t.hour = local.tm_hour;
  t.minute = local.tm_min;
  t.second = local.tm_sec;
  return t;
}

void SetDeviceClockForTesting(std::optional<LocalDateTime> fixed) { Pinned() = fixed; }

}  // namespace game
