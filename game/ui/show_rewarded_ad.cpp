// The rewarded-video button.
#include "game/ui/show_rewarded_ad.h"

#include "monetization/hub/ads_manager.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/object.h"
#include "platform/engine/ui_button.h"

namespace game {

void ShowRewardedAd::Start() {
  if (engine::Button* button = Owner().GetComponent<engine::Button>()) button->AddListener([this] { ShowRewarded(); });
}

void ShowRewardedAd::ShowRewarded() {
  monetization::AdsManager* hub = monetization::AdsManager::Instance();
  if (!hub) {
    engine::LogWarning("ui", Owner().Path() + ": no ads hub for the rewarded video " + Placement());
    return;
  }
  // The reward comes frames later; the button (and its scene) may be gone by then.
  const engine::Ref<ShowRewardedAd> self(this);
  hub->ShowRewarded(
      [self] {
        if (ShowRewardedAd* button = self.Get()) button->RaiseRewarded();
      },
      Placement());
}

void ShowRewardedAd::RaiseRewarded() {
  const engine::Ref<ShowRewardedAd> self(this);
  engine::InvokeAll(OnRewarded);
  // A rewarded call may reload the scene or destroy this button.
  if (self) rewarded_.Invoke();
}

}  // namespace game
