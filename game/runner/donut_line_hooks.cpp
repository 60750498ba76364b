// The donut line's hook table.
#include "game/runner/donut_line_hooks.h"

namespace game {

DonutLineHooks& GetDonutLineHooks() {
  static DonutLineHooks hooks;
  return hooks;
}

void ResetDonutLineHooks() { GetDonutLineHooks() = DonutLineHooks{}; }

}  // namespace game
