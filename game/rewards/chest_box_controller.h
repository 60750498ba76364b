// The chest room: ChestBoxController with its nine Chests and the GifSound that plays the opening
// sound. Each showing gives three keys (GameManager::Keys, stored "KeyVal") and draws nine cash
// amounts; a key opens one chest; the third key of a round pays the round's total, after which a
// granted video (Claim_RewardSuccess) gives three more keys until all nine are open. "openedChest"
// counts the chests of the visit and "ChestRoundCash" holds the round's unpaid cash, so a quit
// loses nothing; a room whose open chests do not match the count starts a new visit. Relies on GameManager, CoinsGenerator, tweens and analytics.
#pragma once
#include <cstdint>
#include <vector>

#include "game/economy/coins_generator.h"
#include "platform/engine/audio.h"
#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/engine/ui_button.h"
#include "platform/engine/ui_graphic.h"
#include "platform/engine/ui_text.h"

namespace game {

struct Chests {
  engine::Ref<engine::Image> close;
  engine::Ref<engine::Image> open;
  engine::Ref<engine::Text> amountText;
  engine::Ref<engine::Button> button;
};

class GifSound final : public engine::Component {
 public:
  engine::Ref<engine::AudioSource> GifOpen;

  // Plays GifOpen 0.7 s later.
  void GifSoundPlay();

 private:
  engine::Routine PlayLater();
};

class ChestBoxController final : public engine::Component {
 public:
  static constexpr int kChests = 9;
  static constexpr int kKeysPerRound = 3;

  std::vector<Chests> m_Chests;
  std::vector<engine::Ref<engine::GameObject>> AllKeys;
  int32_t minAmount = 0;
  int32_t maxAmount = 0;
  engine::Ref<engine::Text> TotalCashtext;
  engine::Ref<engine::GameObject> ClaimBtn;  // the more-keys (video) button
  engine::Ref<engine::GameObject> NoThanksBtn;
  engine::Ref<engine::GameObject> closeBtn;
  engine::Ref<CoinsGenerator> coinGen;
  engine::Ref<GifSound> _GifSound;

  // Stored "openedChest": chests opened in the current visit.
  static int openedChest();
  static void SetopenedChest(int v);

  void ChestClick(int i);
  void Claim_RewardSuccess();
  void CloseClick();
  void GiveKeys(int keys);
  void ResetKeys();
  void ResetBoxAnimation();
  void ResetChests();
  void ResetCash();

  // The amounts of this visit and the round's running total, shown once the round is paid.
  const std::vector<int>& CashPrices() const { return CashPrice; }
  int RoundCash() const { return TotalCash; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::Routine Wave();
  engine::Routine HideLater(engine::Ref<engine::Image> image, float seconds);
  engine::Routine ShowLater(engine::Ref<engine::GameObject> object, float seconds);
  static int Keys();
  static void SetKeys(int v);
  void FillBoxesAnim();

  std::vector<int> CashPrice;
  int TotalCash = 0;
  std::vector<engine::Ref<engine::GameObject>> BoxesAnim;
  engine::RoutineHandle boxAnim;
  engine::RoutineHandle show_claim_, show_no_thanks_;
};

}  // namespace game
