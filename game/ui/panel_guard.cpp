// Side buttons off while a panel is open.
#include "game/ui/panel_guard.h"

#include <algorithm>

#include "platform/engine/game_object.h"

namespace game {

// Hides active buttons while a panel is open, remembering them so that only those return.
void PanelGuard::LateUpdate() {
  const bool open = std::any_of(panels.begin(), panels.end(), [](const auto& p) { return p && p->ActiveInHierarchy(); });
  if (open) {
    // Repeated every open frame, so a button reactivated meanwhile is hidden again.
    for (const auto& b : buttons)
      if (b && b->ActiveSelf()) {
        b->SetActive(false);
        hidden_.push_back(b);
      }
    return;
  }
  for (const auto& b : hidden_)
    if (b) b->SetActive(true);
  hidden_.clear();
}

}  // namespace game
