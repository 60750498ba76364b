// The upgrade types by their content names (the C++ member names).
#include "game/upgrades/register_upgrades.h"

#include "game/upgrades/upgrade_thing.h"
#include "game/upgrades/upgrading.h"
#include "platform/engine/registry.h"

namespace game {

// Binds the upgrade record and the panel to the text names that content uses, so that data can
// fill the fields and buttons can call BuyBtn and Refresh.
void RegisterUpgradeComponents(engine::ComponentRegistry& r) {
  // The private obj is not listed, as BuyBtn fills it at run time.
  r.Struct<UpgradeThing>("UpgradeThing")
      .Field("Name", &UpgradeThing::Name)
      .Field("lvl", &UpgradeThing::lvl)
      .Field("Coins", &UpgradeThing::Coins)
      .Field("VideoBtn", &UpgradeThing::VideoBtn)
      .Field("coinsBtn", &UpgradeThing::coinsBtn)
      .Field("btn", &UpgradeThing::btn)
      .Field("_Particles", &UpgradeThing::_Particles);
  r.Component<Upgrading>("Upgrading")
      .Method("BuyBtn", &Upgrading::BuyBtn)
      .Method("Refresh", &Upgrading::Refresh)
      .Field("UpgradeButtons", &Upgrading::UpgradeButtons);
}

}  // namespace game
