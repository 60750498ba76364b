// The drop loop.
#include "game/economy/cash_rain.h"

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"

namespace game {

engine::TemplateRef CashRain::RandomCash() {
  if (cash.empty()) return {};
  return cash[static_cast<size_t>(GetEngine().GetRandom().Range(0, static_cast<int>(cash.size())))];
}

glm::vec3 CashRain::RandomPos() const {
  const glm::vec3 p = Xform().Position();
  return {p.x, p.y + 2, 0};
}

// Started at every enable: the object's routines end when it is deactivated, and the rain should
// run whenever it is shown.
void CashRain::OnEnable() { StartRoutine(Rain()); }

engine::Routine CashRain::Rain() {
  for (;;) {
    if (const engine::TemplateRef pick = RandomCash()) {
      if (engine::GameObject* drop = GetEngine().Instantiate(pick.path, &Xform())) {
        drop->Xform().SetPosition(RandomPos());
        drop->Xform().SetRotation(glm::quat(1, 0, 0, 0));
      }
    }
    co_await engine::Seconds{static_cast<float>(GetEngine().GetRandom().Range(1, 3))};
  }
}

}  // namespace game
