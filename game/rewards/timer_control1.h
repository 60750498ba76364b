// TimerControl1: the timed gift box's wall-clock countdown with a text display. The start moment is
// stored as local date and time text under "DailyRewardUnlock", so the countdown runs on while the
// app is closed; the time left is counted down in frame time and shown once per whole second.
// Relies on the device clock (game/core/device_clock.h) and the step detector of game/ui. Limits:
// the clock is the device's local one; moving it back lengthens the countdown (never checked).
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "game/ui/value_interpolater.h"
#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/object.h"
#include "platform/engine/persistent_call.h"
#include "platform/engine/ui_text.h"
#include "platform/engine/wall_clock.h"

namespace game {

class TimerControl1 final : public engine::Component {
 public:
  // The stored start moment's text form, and its parser. An unreadable text gives nullopt.
  static std::string DateTimeText(const engine::LocalDateTime& t);
  static std::optional<engine::LocalDateTime> ParseDateTimeText(const std::string& text);
  // The stored start moment (tests and the gift box read it through here).
  static const std::string& StoredKey();

  double difference = 0;  // not used
  int TotalTimeInHours = 8;
  bool StartTimer = false;
  std::vector<engine::Ref<engine::Text>> TimerText;
  // True once a countdown has finished, false while one runs; shared by every instance.
  static inline bool GiftTimeComplete = false;
  engine::PersistentCalls OnTimerFinish;
  float TimeLeft = 0;
  std::string timeOutput;
  ValueInterpolater interpolater;
  double timeSpan = 0;
  std::string timeFormatString = "{0:D2}:{1:D2}:{2:D2}";

  // Code listeners of the finish, run after the scene's calls.
  engine::Event<>& TimerFinished() { return finished_; }

  // A new full countdown from now.
  void ResetTimer();
  // Seconds left by the stored start: 0 once TotalTimeInHours have passed.
  float RemainingTimeToUnlock() const;
  // Hours (0..23, whole days dropped), minutes and seconds of the span, two digits each.
  void TimeFormation(float seconds, std::string& output);

  void OnEnable() override;
  void Update() override;

 private:
  void Begin();
  void ShowTexts(float seconds);
  void Finish();

  std::string PrefsName = "DailyRewardUnlock";
  engine::Event<> finished_;
  bool enabled_once_ = false;
};

}  // namespace game
