// The upgrade panel.
#include "game/upgrades/upgrading.h"

#include <string>

#include "game/presentation/sound_manager.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"

namespace game {

// Passes a button tap on to the entry at the given index and redraws the row; the panel hands
// itself to the entry, so that a completed purchase can call Refresh on it.
void Upgrading::BuyBtn(int Index) {
  if (SoundManager* sounds = SoundManager::Instance()) sounds->PlayOnShot(SoundType::ButtonClick, 1);
  if (Index < 0 || static_cast<size_t>(Index) >= UpgradeButtons.size()) {
    engine::LogError("game", "Upgrading on " + Owner().Path() + ": no upgrade at index " + std::to_string(Index));
    return;
  }
  UpgradeButtons[static_cast<size_t>(Index)].BuyBtn(this);
}

void Upgrading::Refresh() {
  for (UpgradeThing& thing : UpgradeButtons) thing.UpdateUI();
}

}  // namespace game
