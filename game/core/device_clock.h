// The device's local wall clock, as the game reads it (exit record, away-time test). The one place
// the game asks for the local date and time: the real clock is the C library's local time; tests
// pin it with SetDeviceClockForTesting so that hour and day boundaries can be crossed on demand.
// Limits: minute resolution is all the game uses; the pinned value does not advance by itself.
#pragma once
#include <optional>

namespace game {

struct LocalDateTime {
  int year = 2000;
  int month = 1;  // 1..12
  int day = 1;    // 1..31
  int hour = 0;   // 0..23
  int minute = 0; // 0..59
  int second = 0; // 0..60
};

// Now, in local time: the pinned value when one is set, else the system clock.
LocalDateTime DeviceNow();

// Pins the clock to a fixed moment (tests); nullopt goes back to the system clock.
void SetDeviceClockForTesting(std::optional<LocalDateTime> fixed);

}  // namespace game
