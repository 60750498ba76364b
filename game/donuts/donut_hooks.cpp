// The donut model's hook table.
#include "game/donuts/donut_hooks.h"

namespace game {

DonutHooks& GetDonutHooks() {
  static DonutHooks hooks;
  return hooks;
}

void ResetDonutHooks() { GetDonutHooks() = DonutHooks{}; }

}  // namespace game
