// Pop-up management: instantiation on demand, destruction when the connection is back.
#include "monetization/connectivity/internet_panel_manager.h"

#include "monetization/connectivity/check_internet_over_time.h"
#include "monetization/core/ad_constants.h"
#include "monetization/hub/ads_manager.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"

namespace monetization {

InternetPanelManager* InternetPanelManager::OfHub() {
  const AdsManager* hub = AdsManager::Instance();
  if (!hub || !hub->InternetPanel) return nullptr;
  return hub->InternetPanel->GetComponent<InternetPanelManager>();
}

// Only OnUpdateLoop takes the poller's single callback slot. The callback holds a Ref and looks
// the manager up on each report, so it does nothing once the manager is gone.
void InternetPanelManager::Initialize() {
  if (Visibility == PopupStatus::OnDemand || AdConstants::AdsRemoved()) return;
  if (Visibility == PopupStatus::OnUpdateLoop) {
    engine::Ref<InternetPanelManager> self(this);
    HubInternetChecker().SetCallback([self](bool connected) {
      if (InternetPanelManager* manager = self.Get()) manager->Hide(connected);
    });
  }
}

void InternetPanelManager::OnEnable() {
  if (Visibility != PopupStatus::OnSceneChange) return;
  engine::Ref<InternetPanelManager> self(this);
  scene_listener_ = GetEngine().ActiveSceneChanged().Add([self](int) {
    if (InternetPanelManager* manager = self.Get()) manager->Hide(AdConstants::InternetAvailable());
  });
}

void InternetPanelManager::OnDisable() {
  // An id of 0 means no listener, which is the case for the other two modes. Clearing it
  // afterwards keeps a second disable from removing it twice.
  if (scene_listener_) GetEngine().ActiveSceneChanged().Remove(scene_listener_);
  scene_listener_ = 0;
}

void InternetPanelManager::Hide(bool internetStatus) {
  if (internetStatus) {
    if (Panel) GetEngine().Destroy(*Panel);
    // Dropping the reference at once lets the next offline report create a new pop-up without
    // waiting for the destruction to finish.
    Panel = nullptr;
    return;
  }
  // A pop-up already on its way out this frame counts as gone, so a drop right after a return
  // still gets one.
  if (Panel && !engine::DestroyPendingInHierarchy(*Panel)) return;
  // Checked only before showing: a pop-up already up is still removed on reconnection, even if ads
  // were removed or the setting was switched off meanwhile.
  if (AdConstants::AdsRemoved() || !AdsManager::RemoteSettings().ShowInternetPopup) return;
  engine::GameObject* panel = GetEngine().Instantiate(resourcePath);
  if (!panel) {
    engine::LogWarning("monetization", "no internet pop-up template at " + resourcePath);
    Panel = nullptr;
    return;
  }
  // Without this a scene load would take the pop-up away while the device is still offline.
  GetEngine().DontDestroyOnLoad(*panel);
  Panel = panel;
}

}  // namespace monetization
