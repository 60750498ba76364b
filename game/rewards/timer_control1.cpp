// The gift box countdown over its stored start text.
#include "game/rewards/timer_control1.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "game/core/device_clock.h"
#include "game/core/stored_value.h"
#include "platform/engine/engine.h"
#include "platform/engine/prefs.h"

namespace game {
namespace {

// Measures a countdown against a start moment kept as text in the stored preferences. Begin stores
// the present moment if none is there, works out the time left, and then either starts the frame
// countdown or finishes at once. From there Update subtracts frame time without reading the clock
// again. The key is one constant, so every instance works from the same stored start.
const StoredString kDailyRewardUnlock{"DailyRewardUnlock", ""};

// The earliest date a reader can give: an unreadable start counts as long past.
constexpr engine::LocalDateTime kEarliest{1, 1, 1, 0, 0, 0};

}  // namespace

const std::string& TimerControl1::StoredKey() { return kDailyRewardUnlock.Key(); }

// The device's default text form: month/day/year hours:minutes:seconds, 24-hour.
std::string TimerControl1::DateTimeText(const engine::LocalDateTime& t) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%02d/%02d/%04d %02d:%02d:%02d", t.month, t.day, t.year, t.hour, t.minute, t.second);
  return buf;
}

std::optional<engine::LocalDateTime> TimerControl1::ParseDateTimeText(const std::string& text) {
  engine::LocalDateTime t;
  int used = 0;
  // %n stores the number of characters read and is not counted among the six results. Comparing it
  // with the length rejects trailing text: "12/25/2024 08:30:00x" fills six fields but uses 19 of
  // 20 characters.
  if (std::sscanf(text.c_str(), "%d/%d/%d %d:%d:%d%n", &t.month, &t.day, &t.year, &t.hour, &t.minute, &t.second,
                  &used) != 6 ||
      used != static_cast<int>(text.size()))
    return std::nullopt;
  if (t.year < 1 || t.year > 9999 || t.month < 1 || t.month > 12 || t.day < 1 || t.hour < 0 || t.hour > 23 ||
      t.minute < 0 || t.minute > 59 || t.second < 0 || t.second > 59)
    return std::nullopt;
  // The range test above sets no upper limit on the day. The trip to seconds and back does: 02/30
  // cannot come back as day 30.
  if (engine::FromLocalSeconds(engine::ToLocalSeconds(t)).day != t.day) return std::nullopt;
  return t;
}

float TimerControl1::RemainingTimeToUnlock() const {
  const engine::LocalDateTime start = ParseDateTimeText(kDailyRewardUnlock.Get()).value_or(kEarliest);
  const double elapsed = DeviceNowSeconds() - static_cast<double>(engine::ToLocalSeconds(start));
  const double total = static_cast<double>(TotalTimeInHours) * 3600.0;
  // With 8 hours the total is 28800, so 27000 seconds after the start 1800 are left.
  if (static_cast<float>(elapsed) >= static_cast<float>(total)) return 0;
  return static_cast<float>(total - elapsed);
}

void TimerControl1::TimeFormation(float seconds, std::string& output) {
  // A span rounded to the millisecond; a negative one shows as zero.
  const long long ms = std::max(0LL, std::llround(static_cast<double>(seconds) * 1000.0));
  timeSpan = static_cast<double>(ms) / 1000.0;
  // 90061 seconds is 25 h 1 min 1 s and shows as 01:01:01.
  const long long h = ms / 3600000 % 24, m = ms / 60000 % 60, s = ms / 1000 % 60;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld", h, m, s);
  output = buf;
}

void TimerControl1::ShowTexts(float seconds) {
  TimeFormation(seconds, timeOutput);
  for (const engine::Ref<engine::Text>& t : TimerText)
    if (t) t->text = timeOutput;
}

void TimerControl1::Finish() {
  // Cleared before the listeners run, so one that calls ResetTimer leaves its new countdown
  // running.
  StartTimer = false;
  GiftTimeComplete = true;
  engine::InvokeAll(OnTimerFinish);
  finished_.Invoke();
}

void TimerControl1::Begin() {
  GiftTimeComplete = false;
  if (!kDailyRewardUnlock.Has()) kDailyRewardUnlock.Set(DateTimeText(DeviceNow()));
  TimeLeft = RemainingTimeToUnlock();
  if (TimeLeft > 0) {
    StartTimer = true;
    ShowTexts(TimeLeft);
  } else {
    Finish();
  }
  interpolater = ValueInterpolater(TimeLeft, 1);
}

void TimerControl1::ResetTimer() {
  // Begin writes a start only when the key is absent, so the old one has to go first.
  if (engine::Prefs* prefs = CurrentPrefs()) prefs->DeleteKey(kDailyRewardUnlock.Key());
  GiftTimeComplete = false;
  Begin();
}

void TimerControl1::OnEnable() {
  if (enabled_once_) return;
  enabled_once_ = true;
  Begin();
}

void TimerControl1::Update() {
  if (!StartTimer) return;
  TimeLeft -= GetEngine().GetTime().DeltaTime();
  bool stepped = false;
  interpolater.Evaluate(TimeLeft, stepped);
  if (!stepped) return;
  if (TimeLeft > 0) {
    ShowTexts(TimeLeft);
  } else {
    ShowTexts(0);
    Finish();
  }
}

}  // namespace game
