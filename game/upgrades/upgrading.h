// Upgrading: the upgrade panel of the main menu, a row of UpgradeThing entries. It keeps no state:
// every showing and every purchase recomputes each entry from its stored level and the balance.
// Both buttons of an entry call BuyBtn with the entry's index. Relies on UpgradeThing and the
// sound manager.
#pragma once
#include <vector>

#include "game/upgrades/upgrade_thing.h"
#include "platform/engine/component.h"

namespace game {

class Upgrading final : public engine::Component {
 public:
  std::vector<UpgradeThing> UpgradeButtons;

  // Click sound, then the entry's purchase. An index outside the row is logged and ignored.
  void BuyBtn(int Index);
  // UpdateUI on every entry, in order.
  void Refresh();

  void OnEnable() override { Refresh(); }
};

}  // namespace game
