// The device's local wall clock: the date and time the device shows. Unset, it is the system's
// local time (the desktop); a front end (donut-sim --clock, a script step) or a test may set it,
// after which it runs on from that moment with the engine's unscaled time. Calendar arithmetic is
// done on seconds since 1970-01-01 00:00 of the local calendar (proleptic Gregorian, no time zone
// and no daylight-saving shifts), which is all a device's local clock can promise anyway.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

struct LocalDateTime {
  int year = 2000;
  int month = 1;   // 1..12
  int day = 1;     // 1..31
  int hour = 0;    // 0..23
  int minute = 0;  // 0..59
  int second = 0;  // 0..59
};

bool operator==(const LocalDateTime& a, const LocalDateTime& b);

// Seconds since 1970-01-01 00:00 of the local calendar; out-of-range fields roll over (day 32 of
// January is 1 February).
int64_t ToLocalSeconds(const LocalDateTime& t);
LocalDateTime FromLocalSeconds(int64_t seconds);

// "YYYY-MM-DDTHH:MM" or "YYYY-MM-DDTHH:MM:SS" (a space may stand for the T); nullopt when the text
// is not one, or names no real date (30 February, hour 24).
std::optional<LocalDateTime> ParseClockText(std::string_view text);
// "YYYY-MM-DDTHH:MM:SS".
std::string ClockText(const LocalDateTime& t);

// The system's local time now, as local seconds with the fraction.
double SystemLocalSeconds();

class WallClock {
 public:
  // From now on the clock reads `t` at the engine's unscaled time `unscaled_now`, and runs on from
  // there with unscaled time.
  void Set(const LocalDateTime& t, double unscaled_now);
  // Back to the system's local time.
  void UseSystemClock() { base_.reset(); }
  bool IsSet() const { return base_.has_value(); }

  // Local seconds with the fraction, at the engine's unscaled time `unscaled_now`.
  double NowSeconds(double unscaled_now) const;
  LocalDateTime Now(double unscaled_now) const;

 private:
  std::optional<int64_t> base_;
  double base_unscaled_ = 0;
};

}  // namespace engine
