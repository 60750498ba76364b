// The two welcome-back panels. WelcomeBack: a gift of 50 x the stored "WelcomeCounter" (doubled by
// a granted video), opened by its box animation; taking it counts the visit and restarts its
// DayControler, whose finish (wired in the scene) offers the next one. It pays what it shows
// (GemCount, doubled by the video) and activates its coin effect. WellcomeBack: a drawn amount under a needle sweeping over the
// x5 / x4 / x3 zones; it pays what it shows. Relies on DayControler, CoinsGenerator, the sound manager.
#pragma once
#include <cstdint>

#include "game/economy/coins_generator.h"
#include "game/rewards/day_controler.h"
#include "platform/engine/animator.h"
#include "platform/engine/audio.h"
#include "platform/engine/component.h"
#include "platform/engine/curve.h"
#include "platform/engine/object.h"
#include "platform/engine/ui_button.h"
#include "platform/engine/ui_text.h"

namespace game {

class WelcomeBack final : public engine::Component {
 public:
  static constexpr int kGiftPerVisit = 50;

  engine::Ref<engine::AudioSource> GifOpen;
  engine::Ref<engine::AudioSource> GifBurst;
  engine::Ref<engine::Animator> GiftBox;
  engine::Ref<engine::GameObject> Gift_Give;  // the reward picture (its transform grows)
  engine::Ref<engine::GameObject> CoinGen;    // the coin effect, activated on collection
  int32_t GemCount = 0;
  engine::Ref<engine::Text> GemTxt;
  engine::Ref<DayControler> _DayControler;
  engine::Ref<engine::GameObject> AllBtns;

  // Stored "WelcomeCounter": the number of the current gift (1 from the first showing).
  static int WelcomeCounter();

  // Pays GemCount, once per showing.
  void CollectClick();
  // The doubling video's reward: pays twice GemCount, once per showing.
  void Claim2X();

  void OnEnable() override;

 private:
  engine::Routine Opening();
  engine::Routine Closing(float seconds);

  bool enabled_once_ = false;
  bool taken_ = false;  // this showing's gift has been taken
};

class WellcomeBack final : public engine::Component {
 public:
  engine::Ref<CoinsGenerator> coinGenerator;
  engine::Ref<engine::GameObject> confettiParticles;
  engine::Ref<engine::Text> RewardAmount;
  engine::Ref<engine::Animator> Giftanim;
  engine::AnimationCurve Behavior;
  engine::Ref<engine::GameObject> Indicator;
  engine::Ref<engine::Button> collect;
  engine::Ref<engine::Button> collectMulti;
  float MaxDistance = 140;
  int32_t multiply = 1;
  engine::Ref<engine::Text> multiplyText;
  float speed = 0;
  float Distance = 0;
  int32_t minAmount = 0;
  int32_t MaxAmount = 0;
  int32_t mulipleOf = 1;

  // The zone under a needle at local x: 5 near the middle, then 4, then 3.
  static int ZoneMultiplier(float x, float max_distance);

  // Plain collect: the drawn amount, no multiplier.
  void CollectReward();
  // The multiplied-collect video's reward: the needle stops, the amount times its zone is paid.
  void CollectReward2x();
  // Draws and keeps a new amount: [minAmount, MaxAmount) rounded down to a multiple of mulipleOf.
  int RandomGift();
  // The amount drawn for the last payment and what it paid.
  int DrawnAmount() const { return randomAmount; }
  int PaidAmount() const { return paid_; }
  bool Collecting() const { return collecting_; }

  void OnEnable() override;
  void Update() override;

 private:
  engine::Routine Reward(bool multiplied);
  void SetReacts(const engine::Ref<engine::Button>& b, bool on);

  float value = -1;
  float dir = 1;
  int randomAmount = 0;
  int paid_ = 0;
  bool collecting_ = false;
};

}  // namespace game
