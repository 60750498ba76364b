// Editor fields under the C++ member names; the pop-up buttons' handlers are callable from content.
#include "monetization/connectivity/register_connectivity.h"

#include "monetization/connectivity/ad_blocker_detector.h"
#include "monetization/connectivity/check_internet_over_time.h"
#include "monetization/connectivity/internet_panel_manager.h"
#include "monetization/connectivity/no_internet_panel.h"
#include "monetization/hub/hub_hooks.h"
#include "platform/engine/registry.h"
#include "platform/engine/ui_button.h"

namespace monetization {

void RegisterConnectivityComponents(engine::ComponentRegistry& r) {
  r.Enum<PopupStatus>("PopupStatus", {{"OnUpdateLoop", 0}, {"OnDemand", 1}, {"OnSceneChange", 2}});
  r.Component<InternetPanelManager>("InternetPanelManager")
      .Field("Visibility", &InternetPanelManager::Visibility)
      .File("resourcePath", &InternetPanelManager::resourcePath, engine::FileKind::Resource);
  r.Component<NoInternetPanel>("NoInternetPanel")
      .Field("PauseTimeScale", &NoInternetPanel::PauseTimeScale)
      .Field("MuteAudioListner", &NoInternetPanel::MuteAudioListner)
      .Method("Panel_RetryBtn", &NoInternetPanel::Panel_RetryBtn);
  r.Component<AdBlockerDetector>("AdBlockerDetector")
      .Field("PopUp", &AdBlockerDetector::PopUp)
      .Field("PauseTimeScale", &AdBlockerDetector::PauseTimeScale)
      .Field("MuteAudioListner", &AdBlockerDetector::MuteAudioListner)
      .Field("RetryBtn", &AdBlockerDetector::RetryBtn)
      .Field("testlvlnum", &AdBlockerDetector::testlvlnum)
      .Method("Retry", &AdBlockerDetector::Retry)
      .Method("ShowToast", &AdBlockerDetector::ShowToast);
  InstallConnectivityHooks();
}

void InstallConnectivityHooks() {
  HubHooks& hooks = GetHubHooks();
  hooks.internet_panel_initialize = [] {
    if (InternetPanelManager* manager = InternetPanelManager::OfHub()) manager->Initialize();
  };
  hooks.internet_panel_hide = [](bool hide) {
    if (InternetPanelManager* manager = InternetPanelManager::OfHub()) manager->Hide(hide);
  };
  hooks.check_internet = [] { HubInternetChecker().CheckInternet(); };
  hooks.set_internet_callback = [](std::function<void(bool)> action) {
    HubInternetChecker().SetCallback(std::move(action));
  };
}

}  // namespace monetization
