// FailScreen: the level-fail screen. Each showing starts a five-second countdown that empties the
// bar (shaped by Behavior) and makes both buttons usable; the countdown has no end action, so
// revive and retry stay offered after it. Skip (the revive video's reward) continues the run
// through GameManager::Revive; Retry reports and reloads the scene. Relies on GameManager,
// GameData and the analytics manager.
#pragma once
#include "platform/engine/component.h"
#include "platform/engine/curve.h"
#include "platform/engine/object.h"
#include "platform/engine/ui_button.h"
#include "platform/engine/ui_graphic.h"

namespace game {

class FailScreen final : public engine::Component {
 public:
  static constexpr float kCountdownSeconds = 5.0f;

  engine::Ref<engine::Image> Bar;          // filled image: the countdown
  engine::AnimationCurve Behavior;         // shapes the countdown (t 0..1)
  engine::Ref<engine::Button> RewardBtn;   // revive by video
  engine::Ref<engine::Button> NormalBtn;   // retry (optional)
  engine::RoutineHandle routine;           // the running countdown

  // Reward event of the revive video.
  void Skip();
  // The retry button: analytics, then the running scene loads again.
  void Retry();

  void OnEnable() override;

 private:
  engine::Routine Countdown();
};

}  // namespace game
