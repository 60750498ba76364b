// The random gift of the main menu: RandomGift (the button and its play-time countdown kept in the
// stored "Hours", "Minutes", "Seconds" through CoundownTime) and RandomGiftPopup (the pop-up that
// opens a ready gift and draws its amount). The countdown ticks once per second of scaled game time
// while the button is active; at zero hours the gift is ready ("GiftCollected" 1) until a collect
// clears it. Relies on GameManager (ready flag, amount), CoinsGenerator and the engine's animator.
#pragma once
#include <cstdint>
#include <string>

#include "game/economy/coins_generator.h"
#include "platform/engine/animator.h"
#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/engine/ui_button.h"
#include "platform/engine/ui_text.h"

namespace game {

// The countdown in the stored settings, one key per member (defaults 5, 0, 0).
struct CoundownTime {
  int hours() const;
  void Sethours(int v) const;
  int minute() const;
  void Setminute(int v) const;
  int seconds() const;
  void Setseconds(int v) const;
};

class RandomGift final : public engine::Component {
 public:
  // "GiftCollected" is exactly 1: a gift is ready and not yet collected.
  static bool RandomGiftAvailable();

  engine::Ref<CoinsGenerator> coinGenerator;
  engine::Ref<engine::GameObject> box;
  engine::Ref<engine::GameObject> cap;
  engine::Ref<engine::Text> Timertxt;
  engine::Ref<engine::Text> PopupTimerTxt;
  engine::Ref<engine::Text> ReadyTxt;
  engine::Ref<engine::Button> button;
  engine::Ref<engine::GameObject> shine;
  bool Test = false;

  // Pays GameManager's randomRewardAmount (with a coin flight), or twice it (without), once per
  // ready gift: either collection clears the ready state, the level flow's flag included.
  void CollectGift();
  void CollectGift2x();
  // Ends the countdown, so the gift is ready at the next check (the open-before-time video).
  void ReadyNow();
  // Both countdown texts: hours:minutes:seconds, plain numbers.
  void UpdateTimer();

  void OnEnable() override;

 private:
  engine::Routine Countdown();
  engine::Routine Ready();
  void SetGiftAvailable(bool on);
  // Clears a ready gift; false when none is ready.
  bool TakeGift();

  engine::Animator* anim = nullptr;
  CoundownTime m_time;
  bool enabled_once_ = false;
};

class RandomGiftPopup final : public engine::Component {
 public:
  engine::Ref<engine::GameObject> reward;
  engine::Ref<engine::GameObject> gift;
  engine::Ref<engine::GameObject> confetti;
  engine::Ref<engine::GameObject> closeButton;
  engine::Ref<engine::GameObject> CollectBeforeTimeButton;
  engine::Ref<engine::Text> amount;
  engine::Ref<engine::Text> timertxt;
  int32_t minAmount = 0;
  int32_t maxAmount = 0;
  int32_t MultipleOf = 1;

  // The opening: countdown and buttons hidden, the animator on, the reward 2 s later.
  void GetGift();
  // Reward hidden, gift shown, the pop-up hidden.
  void Reset();
  void PlayParticles();
  void ShowReward();
  // A fresh amount: a draw in [minAmount, maxAmount) rounded down to a multiple of MultipleOf
  // (0 when MultipleOf is 0).
  int RandomReward();
  // The amount drawn when the pop-up was created.
  int Amount() const { return amount_; }

  void Awake() override;
  void OnEnable() override;
  void FixedUpdate() override;

 private:
  engine::Routine ShowRewardLater();

  engine::Animator* anim = nullptr;
  int amount_ = 0;
};

}  // namespace game
