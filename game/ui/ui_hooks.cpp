// Storage of the UI helpers' seams.
#include "game/ui/ui_hooks.h"

namespace game {

UiHooks& GetUiHooks() {
  static UiHooks hooks;
  return hooks;
}

void ResetUiHooks() { GetUiHooks() = UiHooks{}; }

}  // namespace game
