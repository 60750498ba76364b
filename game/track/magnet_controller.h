// MagnetController: the runner's magnet (its object carries the "Magnet" trigger that pulls cash).
// Each time it is shown it runs for TotalTime seconds of game time with its bar on screen emptying,
// then hides itself and the bar. Activate on a running magnet starts its time again. Main thread.
#pragma once
#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"

namespace engine {
class GameObject;
class Image;
}  // namespace engine

namespace game {

class MagnetController final : public engine::Component {
 public:
  // Editor fields.
  engine::Ref<engine::GameObject> MagneFillBar;
  engine::Ref<engine::Image> MagneFillImg;
  float TotalTime = 20;

  // Shows the magnet; when it already runs, its time starts again.
  void Activate();
  // Seconds left.
  float Timer() const { return Timer_; }

  void OnEnable() override;

 private:
  void Begin();
  engine::Routine Countdown();

  float Timer_ = 0;
  engine::RoutineHandle countdown_;
};

}  // namespace game
