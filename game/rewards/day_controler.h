// DayControler: a wall-clock countdown without a display (it times the welcome-back gift). Its start
// moment is stored under the scene's PrefsName as the decimal text of a tick count (100 ns units
// since 0001-01-01 of the local calendar), so it survives restarts; each frame it checks the time
// left and raises OnTimerFinish once per start when at most one second is left. Relies on the
// device clock. A missing or unreadable start counts as 1 March 1922, so the countdown is over.
#pragma once
#include <cstdint>
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/persistent_call.h"

namespace game {

class DayControler final : public engine::Component {
 public:
  // The tick count of a local moment (local seconds, engine::ToLocalSeconds), and back.
  static int64_t ToTicks(double local_seconds);
  static double FromTicks(int64_t ticks);

  double difference = 0;  // not used
  float TotalTimeInHours = 8;
  bool StartTimer = false;
  int temp = 0;
  std::string PrefsName;
  // Cleared whenever a DayControler starts; nothing sets it.
  static inline bool GiftTimeComplete = false;
  engine::PersistentCalls OnTimerFinish;
  int RemaingTime = 0;

  engine::Event<>& TimerFinished() { return finished_; }

  // Deletes the stored start and starts a new full countdown from now.
  void ResetTimer();
  // Whole seconds left, minus 1.
  int TimeLeft();

  void Start() override;
  void Update() override;

 private:
  void Begin();
  void Finish();

  engine::Event<> finished_;
};

}  // namespace game
