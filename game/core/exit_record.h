// ExitDate and ExitTime: the moment the player last left the game scene, in local device time,
// one stored key per member. An absent key reads as the present moment (device_clock.h), so a
// missing record means "left just now". Written by the level flow when the game scene closes.
#pragma once

namespace game {

class ExitDate {
 public:
  static int month();  // 1..12, "ExitMonth"
  static void SetMonth(int v);
  static int day();    // 1..31, "ExitDay"
  static void SetDay(int v);
};

class ExitTime {
 public:
  static int hour();    // 0..23, "ExitHour"
  static void SetHour(int v);
  static int minute();  // 0..59, "ExitMinute"
  static void SetMinute(int v);
};

}  // namespace game
