// The welcome-back panels: the counted gift box and the needle gift.
#include "game/rewards/welcome_back.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "game/core/shown.h"
#include "game/core/stored_value.h"
#include "game/presentation/sound_manager.h"
#include "game/rewards/reward_cash.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/tween.h"

namespace game {
namespace {

// Drives two separate gift panels that both pay through PayRewardCash. WelcomeBack works out its
// amount from a stored counter when enabled, plays Opening, and on either claim pays and runs
// Closing, which advances the counter and hides the panel. WellcomeBack swings a needle in Update
// and keeps the multiplier of the zone under it; a collect call starts Reward, which draws an
// amount, multiplies it if asked, pays and hides the panel. In each, one flag (taken_ or
// collecting_) stops a second claim, and OnEnable clears it.
const StoredInt kWelcomeCounter{"WelcomeCounter", 1};
const StoredInt kAddWelcomeGift{"AddWelcomeGift", 0};

}  // namespace

// ---- WelcomeBack -------------------------------------------------------------------------------

int WelcomeBack::WelcomeCounter() { return kWelcomeCounter.Get(); }

void WelcomeBack::OnEnable() {
  if (!enabled_once_) {
    enabled_once_ = true;
    tween::ScaleTo(Xform(), 1.0f, 0.2f);
  }
  taken_ = false;
  if (!kWelcomeCounter.Has()) kWelcomeCounter.Set(1);
  (void)kAddWelcomeGift.Get();  // read by the panel, its value unused
  SetShown(AllBtns, false);
  // A counter of 3 gives 150. The product is taken in 64 bits and clamped, so from a counter of
  // 42949673 on it stays at the 32-bit maximum, and a negative counter gives 0.
  GemCount = static_cast<int32_t>(std::clamp<long long>(static_cast<long long>(kWelcomeCounter.Get()) * kGiftPerVisit,
                                                        0, std::numeric_limits<int32_t>::max()));
  if (GemTxt) GemTxt->text = std::to_string(GemCount);
  StartRoutine(Opening());
}

engine::Routine WelcomeBack::Opening() {
  co_await engine::Seconds{1};
  if (GiftBox) GiftBox->SetTrigger("GifOpen");
  if (GifOpen) GifOpen->Play();
  co_await engine::Seconds{0.7f};
  if (GifBurst) GifBurst->Play();
  co_await engine::Seconds{0.2f};
  if (Gift_Give) tween::ScaleTo(Gift_Give->Xform(), 1.5f, 0.3f);
  // The picture grows from 1.9 s to 2.2 s, so the buttons come at 2.22 s, just after it.
  co_await engine::Seconds{0.32f};
  SetShown(AllBtns, true);
}

// The counter and the timer are dealt with before the wait, so they do not depend on the panel
// staying up for it. GemCount is not recomputed until the next OnEnable, so the paid amount stays
// on display.
engine::Routine WelcomeBack::Closing(float seconds) {
  kWelcomeCounter.Set(SaturatingAdd(kWelcomeCounter.Get(), 1));
  SetShown(AllBtns, false);
  if (_DayControler) _DayControler->ResetTimer();
  co_await engine::Seconds{seconds};
  Owner().SetActive(false);
}

void WelcomeBack::CollectClick() {
  // One gift per showing: the buttons are gone once it is taken, a late video reward too.
  if (taken_ || !Owner().ActiveInHierarchy()) return;
  taken_ = true;
  SetShown(CoinGen, true);
  PayRewardCash(GemCount);
  StartRoutine(Closing(5));
}

void WelcomeBack::Claim2X() {
  if (taken_ || !Owner().ActiveInHierarchy()) return;
  taken_ = true;
  SetShown(CoinGen, true);
  // Doubled in place so that the text and the payment use the same number, held at the 32-bit
  // maximum.
  GemCount = static_cast<int32_t>(std::min<long long>(2LL * GemCount, std::numeric_limits<int32_t>::max()));
  if (GemTxt) GemTxt->text = std::to_string(GemCount);
  PayRewardCash(GemCount);
  StartRoutine(Closing(5));
}

// ---- WellcomeBack ------------------------------------------------------------------------------

int WellcomeBack::ZoneMultiplier(float x, float max_distance) {
  const float ax = std::fabs(x);
  // With a max_distance of 140, positions below 35 give 5, those below about 93.3 give 4 and the
  // rest 3. The comparisons are strict, so exactly 35 already gives 4.
  if (ax < max_distance * 0.25f) return 5;
  if (ax < (max_distance * 2) / 3) return 4;
  return 3;
}

int WellcomeBack::RandomGift() {
  if (mulipleOf == 0) {
    randomAmount = 0;
  } else {
    const int n = GetEngine().GetRandom().Range(minAmount, MaxAmount);
    randomAmount = n / mulipleOf * mulipleOf;
  }
  return randomAmount;
}

void WellcomeBack::SetReacts(const engine::Ref<engine::Button>& b, bool on) {
  if (b) b->interactable = on;
}

void WellcomeBack::OnEnable() {
  if (Giftanim) Giftanim->SetBool("Open", false);
  value = -1;
  dir = 1;
  collecting_ = false;
  if (RewardAmount) RewardAmount->Owner().SetActive(false);
  SetShown(confettiParticles, false);
}

void WellcomeBack::Update() {
  if (dir == 0) return;
  // The turn is decided before the step, so value may pass an end by one step: 0.95 plus 0.1 gives
  // 1.05, and the next frame heads back.
  if (value <= -1) dir = 1;
  else if (value >= 1) dir = -1;
  value += GetEngine().GetTime().DeltaTime() * dir * speed;
  float x = 0;
  if (Indicator) {
    engine::Transform& t = Indicator->Xform();
    glm::vec3 p = t.LocalPosition();
    p.x = Behavior.Evaluate(value) * Distance;
    t.SetLocalPosition(p);
    x = p.x;
  } else {
    x = Behavior.Evaluate(value) * Distance;
  }
  multiply = ZoneMultiplier(x, MaxDistance);
  if (multiplyText) multiplyText->text = "X" + std::to_string(multiply);
}

void WellcomeBack::CollectReward() {
  if (collecting_ || !Owner().ActiveInHierarchy()) return;
  collecting_ = true;
  if (Giftanim) Giftanim->SetBool("Open", true);
  SetReacts(collectMulti, false);
  StartRoutine(Reward(false));
}

void WellcomeBack::CollectReward2x() {
  if (collecting_ || !Owner().ActiveInHierarchy()) return;
  collecting_ = true;
  // Reward reads multiply about 1.5 s later while Update keeps running; a speed of 0 holds the
  // needle in its zone until then.
  speed = 0;
  if (Giftanim) Giftanim->SetBool("Open", true);
  StartRoutine(Reward(true));
}

engine::Routine WellcomeBack::Reward(bool multiplied) {
  co_await engine::Seconds{0.2f};
  if (SoundManager* sound = SoundManager::Instance()) sound->PlayOnShot(SoundType::GiftOpen, 1);
  co_await engine::Seconds{0.9f};
  SetShown(confettiParticles, true);
  co_await engine::Seconds{0.4f};
  SetReacts(collect, false);
  SetReacts(collectMulti, false);
  if (RewardAmount) RewardAmount->Owner().SetActive(true);
  RandomGift();
  // What is shown is what is paid: the multiplier belongs to the video collection only, and the
  // zone is the one the needle stopped on.
  const long long shown = multiplied ? static_cast<long long>(multiply) * randomAmount : randomAmount;
  // A draw of 120 in the x4 zone pays 480 when multiplied and 120 when plain.
  paid_ = static_cast<int>(std::clamp<long long>(shown, 0, std::numeric_limits<int>::max()));
  if (RewardAmount) RewardAmount->text = std::to_string(paid_);
  co_await engine::Seconds{0.5f};
  if (coinGenerator) coinGenerator->Generate(nullptr, -1);
  PayRewardCash(paid_);
  co_await engine::Seconds{3};
  // OnEnable does not restore the buttons, so they must react again before the panel is hidden.
  SetReacts(collectMulti, true);
  SetReacts(collect, true);
  collecting_ = false;
  Owner().SetActive(false);
}

}  // namespace game
