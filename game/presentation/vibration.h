// Vibration: the one way game code makes the phone vibrate. A pulse goes to the Android vibrator
// service (platform/android.h) only while the player's stored switch GameData::Vibration is on
// and the device reports more than 2 MB of memory; Cancel always reaches the service.
// Relies on the running engine for the device facts; with no engine a pulse is dropped.
#pragma once
#include <cstdint>

namespace game {

class Vibration {
 public:
  Vibration() = delete;

  // One pulse of the given length.
  static void Vibrate(int64_t milliseconds);
  // Stops a running pulse, whatever the switch says.
  static void Cancel();
};

}  // namespace game
