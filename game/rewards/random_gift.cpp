// The random gift's countdown, ready state, collections and pop-up.
#include "game/rewards/random_gift.h"

#include <algorithm>

#include "game/core/game_manager.h"
#include "game/core/shown.h"
#include "game/core/stored_value.h"
#include "game/rewards/reward_cash.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"

namespace game {
namespace {

// Keeps a gift countdown in stored settings and turns it into one payable gift at a time. In
// RandomGift, Countdown and Ready are routines that start each other: Countdown ticks until the
// hours drop below one, then Ready raises the stored flag and the GameManager flag, waits for
// TakeGift to lower them and refills five hours. RandomGiftPopup draws an amount in Awake and
// leaves it in GameManager, where both collect methods read it. The pop-up checks the GameManager
// flag to choose between opening and waiting.
const StoredInt kHours{"Hours", 5};
const StoredInt kMinutes{"Minutes", 0};
const StoredInt kSeconds{"Seconds", 0};
const StoredInt kGiftCollected{"GiftCollected", 0};

int RewardAmount() {
  const GameManager* gm = GameManager::Instance();
  return gm ? gm->randomRewardAmount : 0;
}

}  // namespace

int CoundownTime::hours() const { return kHours.Get(); }
void CoundownTime::Sethours(int v) const { kHours.Set(v); }
int CoundownTime::minute() const { return kMinutes.Get(); }
void CoundownTime::Setminute(int v) const { kMinutes.Set(v); }
int CoundownTime::seconds() const { return kSeconds.Get(); }
void CoundownTime::Setseconds(int v) const { kSeconds.Set(v); }

// ---- RandomGift --------------------------------------------------------------------------------

bool RandomGift::RandomGiftAvailable() { return kGiftCollected.IsOn(); }

void RandomGift::UpdateTimer() {
  const std::string text =
      std::to_string(m_time.hours()) + ":" + std::to_string(m_time.minute()) + ":" + std::to_string(m_time.seconds());
  if (Timertxt) Timertxt->text = text;
  if (PopupTimerTxt) PopupTimerTxt->text = text;
}

void RandomGift::SetGiftAvailable(bool on) {
  if (anim) anim->SetBool("GiftAvailable", on);
}

void RandomGift::OnEnable() {
  if (!enabled_once_) {
    enabled_once_ = true;
    anim = Owner().GetComponent<engine::Animator>();
    // Written back unchanged, so that a fresh install stores its starting countdown.
    m_time.Sethours(m_time.hours());
    m_time.Setminute(m_time.minute());
    m_time.Setseconds(m_time.seconds());
    UpdateTimer();
  }
  // Routines end with the object; an enable resumes wherever the stored countdown stands.
  StartRoutine(Countdown());
}

engine::Routine RandomGift::Countdown() {
  for (;;) {
    // Checked before each wait, so a stored countdown already below one hour is ready at once on
    // enable. Test skips the wait altogether.
    if (m_time.hours() < 1 || Test) {
      StartRoutine(Ready());
      co_await engine::NextFrame{};
      co_return;
    }
    co_await engine::Seconds{1};
    m_time.Setseconds(m_time.seconds() - 1);
    // Seconds run from 60 down to 1 and minutes restart at 59, so 5:0:0 becomes 4:59:60 on its
    // first tick. After ReadyNow the tick starts from 0:0:0, and the clamps keep the hours at 0
    // instead of -1.
    if (m_time.seconds() <= 0) {
      m_time.Setminute(std::clamp(m_time.minute() - 1, 0, 60));
      m_time.Setseconds(60);
      if (m_time.minute() == 0) {
        m_time.Sethours(std::clamp(m_time.hours() - 1, 0, 5));
        m_time.Setminute(59);
      }
    }
    UpdateTimer();
  }
}

engine::Routine RandomGift::Ready() {
  if (GameManager* gm = GameManager::Instance()) gm->isRandomRewardAvailable = true;
  SetShown(shine, true);
  SetShown(ReadyTxt, true);
  SetShown(Timertxt, false);
  // Must be stored before the loop below, which otherwise ends at once and withdraws the gift.
  kGiftCollected.Set(1);
  SetGiftAvailable(true);
  while (kGiftCollected.IsOn()) co_await engine::NextFrame{};
  SetShown(shine, false);
  SetShown(ReadyTxt, false);
  SetShown(Timertxt, true);
  // Refilled only after a collection: if the button is disabled while a gift waits, the hours stay
  // at 0 and the next enable comes back here through Countdown.
  m_time.Sethours(5);
  m_time.Setminute(0);
  m_time.Setseconds(0);
  UpdateTimer();
  StartRoutine(Countdown());
}

bool RandomGift::TakeGift() {
  // A ready gift pays once: after a collection the pop-up may be opened again while the next
  // countdown runs, and its buttons must find nothing to pay.
  if (!RandomGiftAvailable()) return false;
  SetGiftAvailable(false);
  // Ready polls this flag once a frame; clearing it is what ends the ready state and starts the
  // next countdown.
  kGiftCollected.Set(0);
  if (GameManager* gm = GameManager::Instance()) gm->isRandomRewardAvailable = false;
  return true;
}

void RandomGift::CollectGift() {
  if (!TakeGift()) return;
  if (coinGenerator) coinGenerator->Generate(nullptr, -1);
  PayRewardCash(RewardAmount());
}

void RandomGift::CollectGift2x() {
  if (!TakeGift()) return;
  // The 2LL makes the product 64-bit, so doubling an amount above 1073741823 does not overflow
  // before PayRewardCash clamps the balance.
  PayRewardCash(2LL * RewardAmount());
}

void RandomGift::ReadyNow() {
  m_time.Sethours(0);
  m_time.Setminute(0);
  m_time.Setseconds(0);
  UpdateTimer();
}

// ---- RandomGiftPopup ---------------------------------------------------------------------------

int RandomGiftPopup::RandomReward() {
  if (MultipleOf == 0) return 0;
  const int n = GetEngine().GetRandom().Range(minAmount, maxAmount);
  // Integer division drops the remainder: with MultipleOf 25, a draw of 137 gives 5, then 125.
  return n / MultipleOf * MultipleOf;
}

void RandomGiftPopup::Awake() {
  anim = Owner().GetComponent<engine::Animator>();
  amount_ = RandomReward();
  if (amount) amount->text = std::to_string(amount_);
  if (GameManager* gm = GameManager::Instance()) gm->randomRewardAmount = amount_;
}

void RandomGiftPopup::OnEnable() {
  const GameManager* gm = GameManager::Instance();
  if (gm && gm->isRandomRewardAvailable) {
    engine::LogError("game", "Random gift available");
    GetGift();
    return;
  }
  engine::LogInfo("game", "Random gift not available");
  SetShown(timertxt, true);
  SetShown(closeButton, true);
  SetShown(CollectBeforeTimeButton, true);
  // The disabled animator doubles as the mark of a waiting pop-up, which FixedUpdate looks for.
  if (anim) anim->SetEnabled(false);
  SetShown(reward, false);
}

void RandomGiftPopup::GetGift() {
  SetShown(timertxt, false);
  SetShown(closeButton, false);
  SetShown(CollectBeforeTimeButton, false);
  if (anim) anim->SetEnabled(true);
  StartRoutine(ShowRewardLater());
}

// Covers a gift that becomes ready while the pop-up is already showing. Enabling the animator
// makes the condition false, so the reward routine starts once and not on every physics step.
void RandomGiftPopup::FixedUpdate() {
  const GameManager* gm = GameManager::Instance();
  if (gm && gm->isRandomRewardAvailable && anim && !anim->Enabled()) {
    anim->SetEnabled(true);
    StartRoutine(ShowRewardLater());
  }
}

engine::Routine RandomGiftPopup::ShowRewardLater() {
  co_await engine::Seconds{2};
  ShowReward();
}

void RandomGiftPopup::ShowReward() { SetShown(reward, true); }

void RandomGiftPopup::PlayParticles() { SetShown(confetti, true); }

void RandomGiftPopup::Reset() {
  SetShown(reward, false);
  SetShown(gift, true);
  Owner().SetActive(false);
}

}  // namespace game
