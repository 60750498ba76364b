// The drift and resize routine.
#include "game/economy/cash_amount_particles.h"

#include <algorithm>

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"

namespace game {

void CashAmountParticles::OnEnable() {
  if (started_) return;
  started_ = true;
  StartRoutine(Live());
}

engine::Routine CashAmountParticles::Live() {
  for (float t = 0;;) {
    // A zero duration ends at once rather than dividing by it.
    t += liveDuration > 0 ? GetEngine().GetTime().delta_time / liveDuration : 1.0f;
    const float move = std::clamp(Movebehariour.Evaluate(t), 0.0f, 1.0f);
    const float size = std::clamp(Sizebehariour.Evaluate(t), 0.0f, 1.0f);
    Xform().SetPosition(glm::mix(startpos, endpos, move));
    Xform().SetLocalScale(glm::mix(startsize, endsize, size));
    co_await engine::NextFrame{};
    if (t >= 1) break;
  }
  Owner().SetActive(false);
}

}  // namespace game
