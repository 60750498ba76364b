// The first touch disarms the automatic app-open ad.
#include "monetization/pacing/avoid_app_open.h"

#include "monetization/hub/ads_manager.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"

namespace monetization {

void AvoidAppOpen::Start() { Owner().SetActive(flag); }

void AvoidAppOpen::Update() {
  engine::Engine& eng = GetEngine();
  timer += eng.GetTime().unscaled_delta_time;
  if (timer <= kIgnoreTouchSeconds || !flag) return;
  // A tap that went down and up within one frame counts as a touch too.
  const engine::Input& input = eng.GetInput();
  if (input.TouchCount() == 0 && !input.PointerPressedThisFrame()) return;
  flag = false;
  Owner().SetActive(false);
  if (AdsManager* hub = AdsManager::Instance()) hub->SetAppOpenAutoShow(false);
}

}  // namespace monetization
