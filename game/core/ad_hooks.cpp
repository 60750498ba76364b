// The game's side of the package seams: flow_hooks.h (level flow -> package: ads, rating) and
// monetization/pacing/gameplay_pause.h (ad countdown -> game).
#include "game/core/ad_hooks.h"

#include <string>

#include "game/core/flow_hooks.h"
#include "game/core/game_manager.h"
#include "monetization/hub/ads_manager.h"
#include "monetization/pacing/ad_timer.h"
#include "monetization/pacing/gameplay_pause.h"
#include "monetization/rating/fake_rating.h"

namespace game {

// Fills two tables of callbacks: through the first the level flow reaches ads, rating and remote
// settings, and through the second the ad countdown asks about the game. The hub, timer, rating
// panel and game manager are looked up at each call, not at installation, so they may appear later
// or be replaced; a show request made while its target is absent does nothing.
void InstallAdHooks() {
  FlowHooks& flow = Hooks();
  flow.show_banner = [] {
    if (monetization::AdsManager* hub = monetization::AdsManager::Instance()) hub->ShowBanner();
  };
  flow.show_interstitial = [](std::string_view placement) {
    if (monetization::AdTimer* timer = monetization::AdTimer::Instance()) timer->ShowInterstitial(std::string(placement));
  };
  flow.show_rating_panel = [] {
    if (monetization::FakeRating* rating = monetization::FakeRating::instance()) rating->ShowFakeRatingPanel();
  };
  flow.remote_level_difficulty = []() -> std::optional<std::string> {
    return monetization::AdsManager::RemoteSettings().LvlDif;
  };

  monetization::GameplayPause& pause = monetization::GameplayPauseHooks();
  pause.level_complete = [] {
    const GameManager* gm = GameManager::Instance();
    // Without a game manager the level counts as not complete.
    return gm && gm->isLevelComplete;
  };
}

}  // namespace game
