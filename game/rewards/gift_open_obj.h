// GiftOpenObj: the timed gift box. Shown with its countdown (TimerControl1) finished it opens by
// itself and offers a plain (200) or doubled (400) claim; otherwise it shows the countdown and the
// open-now button, whose granted video opens it early. Every claim restarts the countdown and the
// box hides itself 5 s later. Relies on TimerControl1, CoinsGenerator, the animator, audio and tweens.
#pragma once

#include "game/economy/coins_generator.h"
#include "game/rewards/timer_control1.h"
#include "platform/engine/animator.h"
#include "platform/engine/audio.h"
#include "platform/engine/component.h"
#include "platform/engine/object.h"

namespace game {

class GiftOpenObj final : public engine::Component {
 public:
  static constexpr int kPlainCash = 200;
  static constexpr int kDoubleCash = 400;

  engine::Ref<engine::AudioSource> GifOpen;
  engine::Ref<engine::AudioSource> GifBurst;
  engine::Ref<engine::Animator> GiftBox;
  engine::Ref<engine::GameObject> Gift_Give;  // the reward picture (its transform grows)
  engine::Ref<engine::GameObject> AfterTime_Items;
  engine::Ref<engine::GameObject> BeforeTime_Items;
  engine::Ref<engine::GameObject> TimerTxt;
  engine::Ref<CoinsGenerator> CoinGen;
  engine::Ref<TimerControl1> _TimerControl1;

  void CollectClick();
  void Claim2X();
  // The open-now video's reward: opens the box before its countdown ends.
  void ClaimBefore();

  void OnEnable() override;

 private:
  engine::Routine Opening();
  engine::Routine HideAfter(float seconds);
  void Pay(int cash);

  bool paid_ = false;  // this opening has been claimed
};

}  // namespace game
