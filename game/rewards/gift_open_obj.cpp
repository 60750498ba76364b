// The timed gift box's opening and claims.
#include "game/rewards/gift_open_obj.h"

#include "game/core/shown.h"
#include "game/rewards/reward_cash.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/tween.h"

namespace game {
// Runs one showing of the gift box and lets it pay once. Enabling resets the scene, then the
// shared GiftTimeComplete flag decides: a finished countdown starts Opening, a running one leaves
// the countdown and its items up. Opening is a timed sequence that shows the claim items last.
// Both claims meet in Pay, where paid_ blocks a second payment until OnEnable or ClaimBefore
// clears it.
void GiftOpenObj::OnEnable() {
  paid_ = false;
  SetShown(AfterTime_Items, false);
  SetShown(BeforeTime_Items, false);
  if (Gift_Give) Gift_Give->Xform().SetLocalScale(glm::vec3(0));
  if (GiftBox) {
    // A trigger still pending from an earlier showing would push the box out of its entry state at
    // once.
    GiftBox->ResetTrigger("GifOpen");
    const std::string& entry = !GiftBox->entry_state.empty() ? GiftBox->entry_state
                               : GiftBox->states.empty()      ? std::string()
                                                              : GiftBox->states.front();
    if (!entry.empty() && GiftBox->IsActiveAndEnabled()) GiftBox->Play(entry);
  }
  if (TimerControl1::GiftTimeComplete) {
    StartRoutine(Opening());
  } else {
    SetShown(TimerTxt, true);
    SetShown(BeforeTime_Items, true);
  }
}

engine::Routine GiftOpenObj::Opening() {
  co_await engine::Seconds{0.5f};
  if (GiftBox) GiftBox->SetTrigger("GifOpen");
  SetShown(TimerTxt, false);
  if (GifOpen) GifOpen->Play();
  co_await engine::Seconds{0.7f};
  if (GifBurst) GifBurst->Play();
  co_await engine::Seconds{0.2f};
  if (Gift_Give) tween::ScaleTo(Gift_Give->Xform(), 1.0f, 0.3f);
  // The picture starts growing at 1.4 s and takes 0.3 s, so the claim items appear at 1.8 s, once
  // it has full size.
  co_await engine::Seconds{0.4f};
  SetShown(AfterTime_Items, true);
}

engine::Routine GiftOpenObj::HideAfter(float seconds) {
  co_await engine::Seconds{seconds};
  Owner().SetActive(false);
}

void GiftOpenObj::Pay(int cash) {
  // One claim per opening: a second button press in the same frame pays nothing more.
  if (paid_) return;
  paid_ = true;
  if (CoinGen) CoinGen->Generate(nullptr, -1);
  PayRewardCash(cash);
  SetShown(AfterTime_Items, false);
  SetShown(BeforeTime_Items, false);
  if (_TimerControl1) _TimerControl1->ResetTimer();
  if (Owner().ActiveInHierarchy()) StartRoutine(HideAfter(5));
}

void GiftOpenObj::CollectClick() { Pay(kPlainCash); }
void GiftOpenObj::Claim2X() { Pay(kDoubleCash); }

void GiftOpenObj::ClaimBefore() {
  SetShown(AfterTime_Items, false);
  SetShown(BeforeTime_Items, false);
  SetShown(TimerTxt, false);
  if (GiftBox) GiftBox->SetTrigger("GifOpen");
  if (_TimerControl1) _TimerControl1->ResetTimer();
  // This path does not pass through OnEnable, so the claim is reopened here.
  paid_ = false;
  if (Owner().ActiveInHierarchy()) StartRoutine(Opening());
}

}  // namespace game
