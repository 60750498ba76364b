// The calendar's stored flags, cycle rule and claim.
#include "game/rewards/daily_reward.h"

#include <algorithm>

#include "game/core/shown.h"
#include "game/core/stored_value.h"
#include "game/rewards/reward_cash.h"
#include "monetization/connectivity/mobile_toast.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/transform.h"

namespace game {
namespace {

// Runs a week of reward cards whose state lives in stored flags, so it survives restarts. Set-up
// gathers the cards, applies the new-cycle rule and draws each one; a claim applies the same rule,
// pays the first uncollected card, marks it and stores the date. Position ties the data together:
// index i in Cards() belongs to Days[i]. The rule has to run before a claim stores today's date,
// because it holds off while the stored date is today.
const StoredInt kCollectedRewards{"CollectedRewards", 0};

// A card's flag keys are its object's name and a suffix, so two cards of one name share them.
StoredInt AvailableKey(const engine::Component& c) { return StoredInt(c.Owner().Name() + "_available", 0); }
StoredInt CollectedKey(const engine::Component& c) { return StoredInt(c.Owner().Name() + "_collected", 0); }

}  // namespace

// ---- RewardDay ---------------------------------------------------------------------------------

bool RewardDay::available() const { return AvailableKey(*this).IsOn(); }
void RewardDay::Setavailable(bool v) const { AvailableKey(*this).Set(v ? 1 : 0); }
bool RewardDay::Collected() const { return CollectedKey(*this).IsOn(); }
void RewardDay::SetCollected(bool v) const { CollectedKey(*this).Set(v ? 1 : 0); }

void RewardDay::Collect() {
  SetCollected(true);
  Setavailable(false);
  SetShown(reward, false);
  SetShown(CollectedImage, true);
  if (button) button->interactable = false;
}

void RewardDay::Show(const Day& d, bool claimable_now) {
  if (day_txt) day_txt->text = "DAY " + std::to_string(d.day);
  if (Icon) Icon->sprite = d.icon;
  if (amount_txt) amount_txt->text = std::to_string(d.amount);
  const bool collected = Collected();
  SetShown(CollectedImage, collected);
  SetShown(reward, !collected);
  // Only card 0's stored flag is ever set by the cycle rule, yet the claim pays the later days in
  // turn: the lock follows what a claim would do now, not that flag.
  SetShown(Lock, !claimable_now);
  if (button) button->interactable = claimable_now;
}

// ---- DailyReward -------------------------------------------------------------------------------

int DailyReward::CollectedRewards() const { return std::clamp(kCollectedRewards.Get(), 0, kCards); }
void DailyReward::SetCollectedRewards(int v) const { kCollectedRewards.Set(std::clamp(v, 0, kCards)); }

// Builds the list once and reuses it until SetupRewards clears gathered_. Gathering replaces
// whatever alldays held, and a card that is inactive at that moment is left out, which moves the
// cards after it to lower indexes.
std::vector<RewardDay*> DailyReward::Cards() {
  if (!gathered_) {
    gathered_ = true;
    alldays.clear();
    // Active cards directly below the panel, in hierarchy order.
    for (engine::Transform* child : Xform().Children()) {
      engine::GameObject& o = child->Owner();
      if (!o.ActiveSelf()) continue;
      if (RewardDay* card = o.GetComponent<RewardDay>()) alldays.emplace_back(card);
    }
    if (alldays.size() > static_cast<size_t>(kCards))
      engine::LogWarning("game", "DailyReward on " + Owner().Path() + ": only the first seven cards are used");
    if (Days.size() < std::min(alldays.size(), static_cast<size_t>(kCards)))
      engine::LogError("game", "DailyReward on " + Owner().Path() + ": fewer Days than cards");
  }
  std::vector<RewardDay*> out;
  for (const engine::Ref<RewardDay>& c : alldays) {
    if (out.size() == static_cast<size_t>(kCards)) break;
    // A null entry is kept rather than skipped, so the cards after it still line up with their
    // Days; callers test each pointer.
    out.push_back(c.Get());
  }
  return out;
}

// Leaves the stored count alone: after a full week it stays 7 until the next claim rewrites it.
void DailyReward::ResetAllDays() {
  const std::vector<RewardDay*> cards = Cards();
  for (RewardDay* c : cards) {
    if (!c) continue;
    c->Setavailable(false);
    c->SetCollected(false);
  }
  if (!cards.empty() && cards[0]) cards[0]->Setavailable(true);
  ShowCards();
}

bool DailyReward::isAvailable() {
  const int collected = CollectedRewards();
  // This query can write. After the seventh claim the count is 7 but the date is today, so the
  // collected cards stay as they are; on another local date the reset applies. Repeating the reset
  // before a claim gives the same flags.
  if ((collected == 0 || collected == kCards) && !RewardCollectionDate.IsToday()) ResetAllDays();
  for (RewardDay* c : Cards())
    if (c && c->available() && !c->Collected()) return true;
  return false;
}

int DailyReward::ClaimableCard() {
  if (!ClaimDue()) return -1;
  const std::vector<RewardDay*> cards = Cards();
  for (size_t i = 0; i < cards.size() && i < Days.size(); ++i)
    if (cards[i] && !cards[i]->Collected()) return static_cast<int>(i);
  return -1;
}

void DailyReward::ShowCards() {
  const std::vector<RewardDay*> cards = Cards();
  const int claimable = ClaimableCard();
  for (size_t i = 0; i < cards.size() && i < Days.size(); ++i)
    if (cards[i]) cards[i]->Show(Days[i], static_cast<int>(i) == claimable);
}

void DailyReward::SetupRewards() {
  gathered_ = false;
  isAvailable();
  ShowCards();
}

// The day is held to 1..7, so 0 collects the first card and 9 the seventh. The count and the date
// advance even when no card sits at that index.
void DailyReward::CollectReward(int day) {
  const std::vector<RewardDay*> cards = Cards();
  const int index = std::clamp(day - 1, 0, kCards - 1);
  if (index < static_cast<int>(cards.size()) && cards[static_cast<size_t>(index)])
    cards[static_cast<size_t>(index)]->Collect();
  SetCollectedRewards(CollectedRewards() + 1);
  RewardCollectionDate.SetToday();
}

void DailyReward::ClaimRewardNormal() {
  isAvailable();
  if (!ClaimDue()) {
    monetization::MobileToast::Show(kComeBackTomorrow, /*isLong=*/false);
  } else {
    const std::vector<RewardDay*> cards = Cards();
    for (size_t i = 0; i < cards.size(); ++i) {
      if (!cards[i] || cards[i]->Collected()) continue;
      if (i < Days.size()) {
        PayRewardCash(Days[i].amount);
        // The count follows the cycle: a new cycle's first claim counts from 0 again, so that
        // the next week starts once the seventh card is taken.
        SetCollectedRewards(static_cast<int>(i));
        CollectReward(static_cast<int>(i) + 1);
      }
      break;
    }
  }
  RewardCollectionDate.SetToday();
  ShowCards();
  if (Owner().ActiveInHierarchy()) StartRoutine(HideLater());
}

engine::Routine DailyReward::SetupLater() {
  co_await engine::Seconds{SetupDelay};
  SetupRewards();
}

engine::Routine DailyReward::HideLater() {
  co_await engine::Seconds{1};
  Owner().SetActive(false);
}

void DailyReward::OnEnable() {
  if (enabled_once_) {
    // The day may have turned since the last showing: the cards show what a claim does now.
    if (gathered_) {
      isAvailable();
      ShowCards();
    }
    return;
  }
  enabled_once_ = true;
  StartRoutine(SetupLater());
}

}  // namespace game
