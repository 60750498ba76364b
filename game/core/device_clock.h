// The device's local wall clock, as the game reads it (exit record, away-time test, daily reward,
// gift and welcome-back timers). The one place the game asks for the local date and time: the
// running engine's device clock (platform/engine/wall_clock.h: the system clock, or a moment set by
// donut-sim or a test that then runs on with unscaled time). SetDeviceClockForTesting pins a fixed
// moment above that; a pinned moment does not advance by itself. With no engine: the system clock.
#pragma once
#include <cstdint>
#include <optional>

#include "platform/engine/wall_clock.h"

namespace game {

using LocalDateTime = engine::LocalDateTime;

// Now, in local time: the pinned value when one is set, else the running engine's device clock.
LocalDateTime DeviceNow();
// The same moment as local seconds (engine::ToLocalSeconds) with the fraction of a second.
double DeviceNowSeconds();

// Pins the clock to a fixed moment (tests); nullopt goes back to the device clock.
void SetDeviceClockForTesting(std::optional<LocalDateTime> fixed);

}  // namespace game
