// Local calendar arithmetic (days from a civil date and back) and the settable clock.
#include "platform/engine/wall_clock.h"

#include <chrono>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace engine {
namespace {

// Converts between calendar fields and seconds by way of whole day numbers, and runs a settable
// clock on top. ToLocalSeconds goes through DaysFromCivil, FromLocalSeconds through its inverse
// CivilFromDays, and ParseClockText uses that round trip to reject impossible dates. WallClock
// pairs a base time with the engine time it was set at, and reads the system clock while it has no
// base.
constexpr int64_t kDay = 86400;

// Days since 1970-01-01 of a proleptic Gregorian date (month may be out of 1..12).
int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d) {
  // Carries whole years out of the month: month 14 of 2023 becomes month 2 of 2024, and month 0
  // becomes December of the year before.
  y += (m - 1) / 12;
  m = (m - 1) % 12 + 1;
  if (m <= 0) {
    m += 12;
    y -= 1;
  }
  // Years are counted from March, which puts the leap day last, so January and February belong to
  // the previous year.
  y -= m <= 2;
  // Division truncates towards zero, so negative years are shifted first to get the floor and keep
  // yoe in 0..399.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  // The 153/5 slope reproduces the month lengths from March on: 1 April gives day 31, 1 January
  // day 306.
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

// Undoes DaysFromCivil. Day 0 becomes 719468: era 4, yoe 369, doy 306, mp 10, which reads back as
// 1 January 1970.
void CivilFromDays(int64_t z, int& year, int& month, int& day) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = static_cast<int>(yoe + era * 400 + (month <= 2));
}

// Rounds down where plain division would round towards zero: second -1 lies in day -1, leaving a
// rest of 86399, or 23:59:59.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

}  // namespace

bool operator==(const LocalDateTime& a, const LocalDateTime& b) {
  return a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour && a.minute == b.minute &&
         a.second == b.second;
}

int64_t ToLocalSeconds(const LocalDateTime& t) {
  // Only the month needs normalising; day and time simply add up, so hour 25 lands at 01:00 the
  // next day. Widening before multiplying avoids int overflow.
  return DaysFromCivil(t.year, t.month, 1) * kDay + (static_cast<int64_t>(t.day) - 1) * kDay +
         static_cast<int64_t>(t.hour) * 3600 + static_cast<int64_t>(t.minute) * 60 + t.second;
}

LocalDateTime FromLocalSeconds(int64_t seconds) {
  const int64_t days = FloorDiv(seconds, kDay);
  const int64_t rest = seconds - days * kDay;
  LocalDateTime t;
  CivilFromDays(days, t.year, t.month, t.day);
  t.hour = static_cast<int>(rest / 3600);
  t.minute = static_cast<int>(rest % 3600 / 60);
  t.second = static_cast<int>(rest % 60);
  return t;
}

std::optional<LocalDateTime> ParseClockText(std::string_view text) {
  // Fixed widths: YYYY-MM-DDTHH:MM[:SS].
  if (text.size() != 16 && text.size() != 19) return std::nullopt;
  auto digits = [&](size_t at, size_t n, int& out) {
    out = 0;
    for (size_t i = at; i < at + n; ++i) {
      if (text[i] < '0' || text[i] > '9') return false;
      out = out * 10 + (text[i] - '0');
    }
    return true;
  };
  LocalDateTime t;
  if (!digits(0, 4, t.year) || text[4] != '-' || !digits(5, 2, t.month) || text[7] != '-' ||
      !digits(8, 2, t.day) || (text[10] != 'T' && text[10] != ' ') || !digits(11, 2, t.hour) || text[13] != ':' ||
      !digits(14, 2, t.minute))
    return std::nullopt;
  if (text.size() == 19 && (text[16] != ':' || !digits(17, 2, t.second))) return std::nullopt;
  // The day has no upper limit here because the round trip below catches it: 30 February 2023
  // comes back as 2 March, and 2 differs from 30.
  if (t.month < 1 || t.month > 12 || t.day < 1 || t.hour > 23 || t.minute > 59 || t.second > 59) return std::nullopt;
  // A day past the month's end rolls over: such a text names no real date.
  if (FromLocalSeconds(ToLocalSeconds(t)).day != t.day) return std::nullopt;
  return t;
}

std::string ClockText(const LocalDateTime& t) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute, t.second);
  return buf;
}

double SystemLocalSeconds() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t whole = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&whole, &local);
  LocalDateTime t;
  t.year = local.tm_year + 1900;
  t.month = local.tm_mon + 1;
  t.day = local.tm_mday;
  t.hour = local.tm_hour;
  t.minute = local.tm_min;
  t.second = std::min(local.tm_sec, 59);  // a leap second reads as the one before it
  const double fraction =
      std::chrono::duration<double>(now - std::chrono::system_clock::from_time_t(whole)).count();
  // The clamp keeps the fraction from going negative or reaching the next second, whichever way
  // to_time_t rounds.
  return static_cast<double>(ToLocalSeconds(t)) + std::clamp(fraction, 0.0, 0.999999);
}

void WallClock::Set(const LocalDateTime& t, double unscaled_now) {
  base_ = ToLocalSeconds(t);
  base_unscaled_ = unscaled_now;
}

double WallClock::NowSeconds(double unscaled_now) const {
  if (!base_) return SystemLocalSeconds();
  // Set to 08:00:00 at engine time 100, the clock reads 08:01:00.5 at 160.5.
  return static_cast<double>(*base_) + (unscaled_now - base_unscaled_);
}

LocalDateTime WallClock::Now(double unscaled_now) const {
  // Floor comes before the cast, which would round times before 1970 up: -9.5 must give second
  // -10.
  return FromLocalSeconds(static_cast<int64_t>(std::floor(NowSeconds(unscaled_now))));
}

}  // namespace engine
