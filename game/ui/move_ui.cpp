// The curve-driven move toward a target.
#include "game/ui/move_ui.h"

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"

namespace game {

// The start is remembered once and restored on later enables, so an interrupted move does not
// shift it.
void MoveUi::OnEnable() {
  if (!flag) {
    initPos = Xform().Position();
    flag = true;
  } else {
    Xform().SetPosition(initPos);
  }
  StopRoutine(routine_);
  routine_ = StartRoutine(Move());
}

engine::Routine MoveUi::Move() {
  co_await engine::Seconds{delay};
  float t = 0;
  while (t < 1) {
    t += GetEngine().GetTime().delta_time;
    // Looked up every frame, so a moving target is followed and a destroyed one ends the move
    // where it stands.
    const engine::GameObject* target = TargetPostion.Get();
    if (!target) co_return;
    Xform().SetPosition(initPos + (target->Xform().Position() - initPos) * curve.Evaluate(t));
    co_await engine::NextFrame{};
  }
}

}  // namespace game
