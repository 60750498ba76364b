// UpgradeThing: one upgrade of the upgrade panel, with its stored level ("Upgrade" + Name, from 1)
// and its price (level x 1000). The first raise may be paid with cash; every later raise, and a
// first raise the balance cannot cover, needs a rewarded video whose reward completes it. Levels
// are read at each access; two upgrades with one Name share a level. Relies on GameData (cash),
// the ad hub, the analytics manager, and the engine's animator and particles for the level-up show.
#pragma once
#include <cstdint>
#include <string>

#include "game/core/stored_value.h"
#include "platform/engine/object.h"
#include "platform/engine/particles.h"
#include "platform/engine/ui_text.h"

namespace engine {
class GameObject;
}

namespace game {

class Upgrading;

// The stored level of the upgrade called name.
StoredInt UpgradeLevelKey(const std::string& name);

struct UpgradeThing {
  static constexpr int32_t kPricePerLevel = 1000;

  std::string Name;                        // the stored key's and the ad placement's suffix
  engine::Ref<engine::Text> lvl;           // "Lvl." and the level
  engine::Ref<engine::Text> Coins;         // the price
  engine::Ref<engine::GameObject> VideoBtn;
  engine::Ref<engine::GameObject> coinsBtn;
  engine::Ref<engine::GameObject> btn;     // its animator plays "lvlup"
  engine::Ref<engine::ParticleSystem> _Particles;  // optional

  // The stored level (a stored value below 1 reads as 1).
  int32_t Level() const;
  // Level x 1000, saturated to the cash range.
  int32_t Price() const;

  // Cash when the first raise is affordable, otherwise a rewarded video ("MenuUpgrade_" + Name)
  // whose reward completes the raise.
  void BuyBtn(Upgrading* panel);
  // Shows the cash or the video button and the level and price texts.
  void UpdateUI();
  // Pays the price and raises the level. Refused (false, nothing changes) when the balance does not
  // cover the price, so cash never pays for part of a raise.
  bool BuyWithCoins();
  // The reward of the video: raises the level.
  void BuyWithVideo();

 private:
  void Upgrade();

  engine::Ref<Upgrading> obj;  // the panel that made the last purchase request
};

}  // namespace game
