// The key bar's slots.
#include "game/track/key_bar.h"

#include <algorithm>

#include "game/core/game_manager.h"
#include "platform/engine/game_object.h"

namespace game {

void KeyBar::Awake() { ShowStoredKeys(); }

void KeyBar::ShowStoredKeys() {
  for (const auto& slot : keys)
    if (slot) slot->SetActive(false);
  GameManager* gm = GameManager::Instance();
  // Past the last slot every key lights the last one again: stop there (a stored count may be huge).
  const int lit = std::clamp(gm ? gm->Keys() : 0, 0, kShownSlots);
  for (int i = 0; i < lit; ++i) {
    const auto slot = static_cast<size_t>(i);
    if (slot < keys.size() && keys[slot]) keys[slot]->SetActive(true);
  }
}

void KeyBar::HideWithDelay(float delay) { StartRoutine(HideAfter(delay)); }

engine::Routine KeyBar::HideAfter(float delay) {
  co_await engine::Seconds{delay};
  Owner().SetActive(false);
}

}  // namespace game
