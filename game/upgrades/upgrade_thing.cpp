// One upgrade: its stored level, price, buttons and the two ways to buy it.
#include "game/upgrades/upgrade_thing.h"

#include <algorithm>
#include <limits>

#include "game/core/game_data.h"
#include "game/core/shown.h"
#include "game/upgrades/upgrading.h"
#include "monetization/analytics/analytics_manager.h"
#include "monetization/hub/ads_manager.h"
#include "platform/engine/animator.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"

namespace game {
namespace {

// Keeps an upgrade's level in the store under its name and derives price, labels and buttons from
// it. A purchase takes coins or asks for a rewarded video, and both paths end in Upgrade. If the
// panel is gone when the reward arrives, only the stored level is raised.
void Report(const std::string& name, const char* how) {
  monetization::AnalyticsManager::ReportCustomEvent(monetization::AnalyticsType::GameData, {"Upgrade", name, how});
}

}  // namespace

StoredInt UpgradeLevelKey(const std::string& name) { return StoredInt("Upgrade" + name, 1); }

int32_t UpgradeThing::Level() const { return std::max(UpgradeLevelKey(Name).Get(), 1); }

int32_t UpgradeThing::Price() const {
  // Multiplied in 64 bits, so a high level is capped below instead of overflowing.
  const int64_t price = static_cast<int64_t>(Level()) * kPricePerLevel;
  return static_cast<int32_t>(std::min<int64_t>(price, std::numeric_limits<int32_t>::max()));
}

void UpgradeThing::UpdateUI() {
  const int32_t level = Level();
  const int32_t price = Price();
  // Coins buy only the step from level 1 to 2; from level 2 on the video button shows whatever the
  // balance.
  const bool cash = level < 2 && GameData::Coins() >= price;
  SetShown(coinsBtn, cash);
  SetShown(VideoBtn, !cash);
  if (lvl) lvl->text = "Lvl." + std::to_string(level);
  if (Coins) Coins->text = std::to_string(price);
}

void UpgradeThing::BuyBtn(Upgrading* panel) {
  // Set before buying, because Upgrade refreshes the panel through it.
  obj = panel;
  if (GameData::Coins() >= Price() && Level() < 2) {
    BuyWithCoins();
    return;
  }
  monetization::AdsManager* hub = monetization::AdsManager::Instance();
  if (!hub) {
    engine::LogWarning("game", "upgrade " + Name + ": no ad hub, no video");
    return;
  }
  // The reward may come after this panel is gone (a scene load): the entry is then looked up again
  // by name, and the raise still lands in the store.
  const std::string name = Name;
  engine::Ref<Upgrading> owner = panel;
  hub->ShowRewarded(
      [owner, name] {
        if (Upgrading* p = owner.Get()) {
          for (UpgradeThing& thing : p->UpgradeButtons)
            if (thing.Name == name) {
              thing.obj = p;
              thing.BuyWithVideo();
              return;
            }
        }
        const StoredInt key = UpgradeLevelKey(name);
        // Same floor as Level(): a stored 0 counts as 1 and becomes 2.
        key.Set(SaturatingAdd(std::max(key.Get(), 1), 1));
        Report(name, "Video");
      },
      "MenuUpgrade_" + Name);
}

bool UpgradeThing::BuyWithCoins() {
  const int32_t price = Price();
  if (GameData::Coins() < price) {
    engine::LogWarning("game", "upgrade " + Name + ": " + std::to_string(price) + " cash not covered");
    return false;
  }
  // Paid before Upgrade, whose redraw reads the remaining balance.
  GameData::SetCoins(GameData::Coins() - price);
  Upgrade();
  Report(Name, "Coins");
  return true;
}

void UpgradeThing::BuyWithVideo() {
  Upgrade();
  Report(Name, "Video");
}

void UpgradeThing::Upgrade() {
  // Stored first, since UpdateUI reads the level back from the store.
  UpgradeLevelKey(Name).Set(SaturatingAdd(Level(), 1));
  UpdateUI();
  if (Upgrading* panel = obj.Get()) panel->Refresh();
  if (btn)
    if (engine::Animator* anim = btn->GetComponent<engine::Animator>()) anim->Play("lvlup");
  if (_Particles) _Particles->Play();
}

}  // namespace game
