// The fail screen's countdown, revive and retry.
#include "game/results/fail_screen.h"

#include <algorithm>

#include "game/core/game_data.h"
#include "game/core/game_manager.h"
#include "game/core/stored_value.h"
#include "game/results/result_actions.h"
#include "monetization/analytics/analytics_manager.h"
#include "platform/engine/engine.h"

namespace game {

void FailScreen::OnEnable() {
  // A countdown left from an earlier showing is stopped first, so two routines never write the bar
  // in the same frame.
  StopRoutine(routine);
  routine = StartRoutine(Countdown());
  results::SetInteractable({&RewardBtn, &NormalBtn}, true);
}

engine::Routine FailScreen::Countdown() {
  float t = 0;
  while (t < 1) {
    // A 0.1 s frame adds 0.02, so t reaches 1 after five seconds of DeltaTime. The last step can
    // pass 1, and Behavior may overshoot, so the curve's result is clamped before it is inverted
    // into a fill.
    t += GetEngine().GetTime().DeltaTime() / kCountdownSeconds;
    if (Bar) Bar->SetFillAmount(1 - std::clamp(Behavior.Evaluate(t), 0.0f, 1.0f));
    co_await engine::NextFrame{};
  }
}

void FailScreen::Skip() {
  if (GameManager* gm = GameManager::Instance()) gm->Revive();
}

void FailScreen::Retry() {
  monetization::AnalyticsManager::ReportCustomEvent(monetization::AnalyticsType::GameData,
                                                    {results::LevelTag(SaturatingAdd(GameData::VisibleLevelId(), 1)), "Restart"});
  results::ReloadCurrentScene(GetEngine());
}

}  // namespace game
