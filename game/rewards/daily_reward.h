// The seven-day reward calendar: DailyReward (the panel), its cards (RewardDay) and the Day record
// that describes each card. Cards keep two stored flags named after their object ("<name>_available",
// "<name>_collected"); the panel keeps the count of collected days ("CollectedRewards", 0..7) and
// the date of the last collection (CollectionDate). A new cycle starts when the count is 0 or 7 and
// the last collection was not today; the claim takes the first card not yet collected, at most once
// per local calendar day. A card shows its true state from what is stored: collected, today's (the
// one a claim pays now) or later (locked); a refused claim says "Come back tomorrow!" in a toast.
// Relies on the device clock, the UI components, GameData's balance and the package's toasts.
#pragma once
#include <string>
#include <vector>

#include "game/rewards/collection_date.h"
#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/engine/ui_button.h"
#include "platform/engine/ui_graphic.h"
#include "platform/engine/ui_text.h"

namespace game {

struct Day {
  int day = 0;
  std::string icon;  // sprite
  int amount = 0;    // cash paid for that day
};

class RewardDay final : public engine::Component {
 public:
  engine::Ref<engine::Text> day_txt;
  engine::Ref<engine::Image> Icon;
  engine::Ref<engine::Text> amount_txt;
  engine::Ref<engine::Button> button;
  engine::Ref<engine::GameObject> reward;
  engine::Ref<engine::GameObject> CollectedImage;
  engine::Ref<engine::GameObject> Lock;

  // Stored flags, on only when exactly 1.
  bool available() const;
  void Setavailable(bool v) const;
  bool Collected() const;
  void SetCollected(bool v) const;

  // Collected, no longer available, the collected look shown.
  void Collect();
  // The card's look from its collected flag, its Day and whether a claim pays it now (no lock,
  // the button reacting).
  void Show(const Day& day, bool claimable_now);
};

class DailyReward final : public engine::Component {
 public:
  static constexpr int kCards = 7;

  std::vector<Day> Days;
  std::vector<engine::Ref<RewardDay>> alldays;
  float SetupDelay = 2;
  CollectionDate RewardCollectionDate;

  // "CollectedRewards", clamped to 0..7 when read and when written.
  int CollectedRewards() const;
  void SetCollectedRewards(int v) const;

  // The new-cycle rule, then whether any card is available and not collected.
  bool isAvailable();
  // Gathers the active cards below the panel and shows each.
  void SetupRewards();
  // The claim: the first card not collected is paid and collected unless today's was already
  // claimed (then a toast says so); the date becomes today and the panel hides itself 1 s later.
  void ClaimRewardNormal();
  // Collects the card of the 1-based day (clamped to the cards), counts it and stores today.
  void CollectReward(int day);
  // A new cycle: every card locked and not collected, then the first one available.
  void ResetAllDays();
  // Today's claim has not been made yet.
  bool ClaimDue() const { return !RewardCollectionDate.IsToday(); }
  // The index of the card a claim pays now: the first not collected, while today's claim is due;
  // -1 when there is none.
  int ClaimableCard();

  static constexpr const char* kComeBackTomorrow = "Come back tomorrow!";

  void OnEnable() override;

 private:
  engine::Routine SetupLater();
  engine::Routine HideLater();
  // alldays, gathered on first need when set-up has not run yet.
  std::vector<RewardDay*> Cards();
  void ShowCards();

  bool enabled_once_ = false;
  bool gathered_ = false;
};

}  // namespace game
