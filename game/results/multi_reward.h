// MultiReward: the level-complete payout with one fixed multiplier. Shown: both buttons usable, the
// base amount taken from the level flow's TempTotalCash and the multiplied amount shown. The plain
// claim pays the base, the reward of the multiply button's video pays base x multiply; each payout
// switches both buttons off (one payout per showing) and reloads the scene 3 s later. Where the
// screen also has the needle's offer, its video button is OtherOfferBtn: shown, paid and switched
// off with this component's own, as both offers share the plain button, so a showing pays once
// whichever offer is up. Each button's
// label, when set, says what that button pays ("<caption> +N"). Relies on
// GameManager, GameData (stored cash), CoinsGenerator and the analytics manager.
#pragma once
#include <cstdint>
#include <string>

#include "game/economy/coins_generator.h"
#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/engine/ui_button.h"
#include "platform/engine/ui_text.h"

namespace game {

class MultiReward final : public engine::Component {
 public:
  static constexpr float kReloadDelay = 3.0f;

  int32_t multiply = 5;
  engine::Ref<engine::Button> MultiBtn;   // claim multiplied, through a rewarded video
  engine::Ref<engine::Button> NormalBtn;  // claim plain
  engine::Ref<engine::Button> OtherOfferBtn;  // the other offer's video button on the same screen (optional)
  engine::Ref<engine::Text> MultipleText; // the multiplied amount (optional)
  engine::Ref<CoinsGenerator> coinsGen;   // coin flight on payout (optional)
  engine::Ref<engine::Text> MultiLabel;   // the multiply button's label (optional)
  std::string MultiCaption;
  engine::Ref<engine::Text> NormalLabel;  // the plain button's label (optional)
  std::string NormalCaption;

  // Reward event of the multiply button's video.
  void Rewarded();
  // The plain button.
  void NormalReward();
  // Analytics, then the running scene loads again.
  void RestartLevel();

  int32_t PriceAmount() const { return PriceAmount_; }

  void OnEnable() override;

 private:
  void ScheduleRestart();

  int32_t PriceAmount_ = 0;
};

}  // namespace game
