// The magnet's countdown and its bar.
#include "game/track/magnet_controller.h"

#include <algorithm>

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/ui_graphic.h"

namespace game {

void MagnetController::OnEnable() { Begin(); }

void MagnetController::Activate() {
  if (Owner().ActiveInHierarchy()) Begin();
  else Owner().SetActive(true);  // OnEnable begins
}

void MagnetController::Begin() {
  StopRoutine(countdown_);
  Timer_ = TotalTime;
  if (MagneFillBar) MagneFillBar->SetActive(true);
  if (MagneFillImg) MagneFillImg->SetFillAmount(1);
  countdown_ = StartRoutine(Countdown());
}

engine::Routine MagnetController::Countdown() {
  // Always at least one step, so a non-positive TotalTime ends at once instead of never.
  for (;;) {
    Timer_ -= GetEngine().GetTime().DeltaTime();
    if (MagneFillImg) MagneFillImg->SetFillAmount(TotalTime > 0 ? std::max(Timer_, 0.0f) / TotalTime : 0);
    if (Timer_ <= 0) {
      if (MagneFillBar) MagneFillBar->SetActive(false);
      Owner().SetActive(false);  // ends this routine
      co_return;
    }
    co_await engine::NextFrame{};
  }
}

}  // namespace game
