// The pop-up, its stars and the one submission. A submission after the first (a double tap on
// submit, or a call from code) changes nothing, so the rating is reported and reviewed once.
#include "monetization/rating/fake_rating.h"

#include <algorithm>
#include <string>

#include "monetization/analytics/analytics_manager.h"
#include "monetization/rating/app_rating.h"
#include "platform/engine/engine.h"
#include "platform/engine/ui_queued_panel.h"  // the pop-up takes its turn for the screen
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/prefs.h"
#include "platform/engine/ui_button.h"

namespace monetization {
namespace {

// Runs the star pop-up from display to its one submission, keeping the outcome in the engine's
// stored preferences. Rate lights the stars, remembers the count and reveals the submit button;
// SubmitRating then records, reports and stores that count, and passes a high one to AppRating.
// The stored values go through one lookup of the current engine, so without an engine reads give
// the defaults and writes are dropped.
engine::Prefs* Store() {
  engine::Engine* eng = engine::Engine::Current();
  return eng ? &eng->GetPrefs() : nullptr;
}

void StoreInt(const char* key, int value) {
  if (engine::Prefs* prefs = Store()) {
    prefs->SetInt(key, value);
    prefs->Save();
  }
}

}  // namespace

FakeRating* FakeRating::instance() { return instance_.Get(); }

int FakeRating::onetime() {
  engine::Prefs* prefs = Store();
  return prefs ? prefs->GetInt(kIsRatedKey, kIsRatedDefault) : kIsRatedDefault;
}

void FakeRating::SetOnetime(int value) { StoreInt(kIsRatedKey, value); }

int FakeRating::Rating() {
  engine::Prefs* prefs = Store();
  return prefs ? prefs->GetInt(kRatingKey, kRatingDefault) : kRatingDefault;
}

void FakeRating::Awake() {
  if (FakeRating* previous = instance(); previous && previous != this) GetEngine().Destroy(*previous);
  // Assigned after the Destroy call, so the newest component ends up as the instance whether the
  // older one's OnDestroy runs at once or later.
  instance_ = this;
  GetEngine().DontDestroyOnLoad(Owner());
}

void FakeRating::OnDestroy() {
  if (instance() == this) instance_ = nullptr;
}

void FakeRating::Start() {
  StarsCount = 0;
  if (Submit) {
    Submit->Owner().SetActive(false);
    // The button may outlive this component, so the listener checks its reference and does nothing
    // once the component is gone.
    engine::Ref<FakeRating> self(this);
    Submit->AddListener([self] {
      if (FakeRating* rating = self.Get()) rating->SubmitRating();
    });
  }
}

void FakeRating::ShowFakeRatingPanel() {
  if (onetime() != 0 || !Popup) return;
  // In turn with the game's other pop-ups, when the pop-up queues for the screen.
  if (auto* queued = Popup->GetComponent<engine::QueuedPanel>())
    queued->Open();
  else
    Popup->SetActive(true);
}

void FakeRating::Rate(int count) {
  // A count of 7 becomes 5 and -2 becomes 0. With 3, the stars at index 0 to 2 are lit and the
  // rest are dark.
  count = std::clamp(count, 0, kMaxStars);
  for (size_t i = 0; i < stars.size(); ++i)
    if (stars[i]) stars[i]->SetActive(static_cast<int>(i) < count);
  StarsCount = count;
  if (Submit) Submit->Owner().SetActive(true);
}

void FakeRating::SubmitRating() {
  if (onetime() == 1) return;
  SetOnetime(1);
  AnalyticsManager::ReportCustomEvent(AnalyticsType::Extras, {"Rate", std::to_string(StarsCount)});
  StoreInt(kRatingKey, StarsCount);
  if (Popup) Popup->SetActive(false);
  // Reads back the count stored just above: 4 or 5 goes on to the store's review, 3 or less ends
  // here.
  if (Rating() > kReviewAbove) {
    engine::LogError("rating", "Rate Original");
    if (AppRating* review = AppRating::instance())
      review->RateAndReview();
    else
      engine::LogWarning("rating", "no in-app review component");
  }
}

}  // namespace monetization
