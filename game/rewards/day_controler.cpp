// The welcome-back countdown over its stored tick count.
#include "game/rewards/day_controler.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "game/core/device_clock.h"
#include "game/core/stored_value.h"
#include "platform/engine/log.h"
#include "platform/engine/prefs.h"
#include "platform/engine/wall_clock.h"

namespace game {
namespace {

constexpr int64_t kTicksPerSecond = 10'000'000;
// Local seconds of 0001-01-01 00:00, the tick count's origin.
const int64_t kTickOriginSeconds = engine::ToLocalSeconds({1, 1, 1, 0, 0, 0});
constexpr engine::LocalDateTime kMissingStart{1922, 3, 1, 0, 0, 0};

}  // namespace

int64_t DayControler::ToTicks(double local_seconds) {
  // Whole seconds and the fraction apart: a tick count does not fit a double's precision.
  const double whole = std::floor(local_seconds);
  const auto fraction_ticks = static_cast<int64_t>(std::floor((local_seconds - whole) * kTicksPerSecond));
  return (static_cast<int64_t>(whole) - kTickOriginSeconds) * kTicksPerSecond + fraction_ticks;
}

double DayControler::FromTicks(int64_t ticks) {
  return static_cast<double>(kTickOriginSeconds + ticks / kTicksPerSecond) +
         static_cast<double>(ticks % kTicksPerSecond) / static_cast<double>(kTicksPerSecond);
}

int DayControler::TimeLeft() {
  // The key is the scene's, so it is declared here rather than once at file scope.
  const StoredString start_key{PrefsName, ""};
  int64_t start = ToTicks(static_cast<double>(engine::ToLocalSeconds(kMissingStart)));
  const std::string text = start_key.Get();
  int64_t ticks = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), ticks);
  if (!text.empty() && ec == std::errc() && end == text.data() + text.size()) start = ticks;
  // In whole ticks, so that the moment just stored reads back as no time elapsed.
  const auto elapsed = static_cast<float>(static_cast<double>(ToTicks(DeviceNowSeconds()) - start) /
                                          static_cast<double>(kTicksPerSecond));
  // Sixty-four bits: an old start (the 1922 default is billions of seconds back) must not wrap.
  const auto e = static_cast<int64_t>(std::floor(elapsed));
  const double left = std::floor(static_cast<double>(TotalTimeInHours) * 3600.0 - static_cast<double>(e));
  RemaingTime = static_cast<int>(std::clamp(left, static_cast<double>(std::numeric_limits<int>::min() + 1),
                                            static_cast<double>(std::numeric_limits<int>::max())));
  return RemaingTime - 1;
}

void DayControler::Finish() {
  StartTimer = false;
  engine::LogInfo("game", "Unlocking Here");
  engine::InvokeAll(OnTimerFinish);
  finished_.Invoke();
}

void DayControler::Begin() {
  GiftTimeComplete = false;
  const StoredString start_key{PrefsName, ""};
  if (!start_key.Has()) start_key.Set(std::to_string(ToTicks(DeviceNowSeconds())));
  temp = TimeLeft();
  if (temp <= 0) Finish();
  else StartTimer = true;
}

void DayControler::ResetTimer() {
  if (engine::Prefs* prefs = CurrentPrefs()) prefs->DeleteKey(PrefsName);
  Begin();
}

void DayControler::Start() { Begin(); }

void DayControler::Update() {
  if (!StartTimer) return;
  temp = TimeLeft();
  if (temp <= 0) Finish();
}

}  // namespace game
