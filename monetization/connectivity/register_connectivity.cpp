// Editor fields under the C++ member names; the pop-up buttons' handlers are callable from content.
#include "monetization/connectivity/register_connectivity.h"

#include "monetization/connectivity/ad_blocker_detector.h"
#include "monetization/connectivity/internet_panel_manager.h"
#include "monetization/connectivity/no_internet_panel.h"
#include "platform/engine/registry.h"
#include "platform/engine/ui_button.h"

namespace monetization {

// Makes the three connectivity components and the PopupStatus enum known to the engine's registry
// by name, tying each name to a member pointer. Only settings and button handlers are exposed;
// run-time state stays out of it.
void RegisterConnectivityComponents(engine::ComponentRegistry& r) {
  // These numbers repeat the enumerators' own values, so a change to PopupStatus must be made here
  // as well.
  r.Enum<PopupStatus>("PopupStatus", {{"OnUpdateLoop", 0}, {"OnDemand", 1}, {"OnSceneChange", 2}});
  r.Component<InternetPanelManager>("InternetPanelManager")
      .Field("Visibility", &InternetPanelManager::Visibility)
      .TemplatePathField("resourcePath", &InternetPanelManager::resourcePath);
  r.Component<NoInternetPanel>("NoInternetPanel")
      .Field("PauseTimeScale", &NoInternetPanel::PauseTimeScale)
      .Field("MuteAudioListner", &NoInternetPanel::MuteAudioListner)
      .Method("Panel_RetryBtn", &NoInternetPanel::Panel_RetryBtn);
  // adBlockEnabled and googleAdUrl are left out because each probe overwrites them before its
  // request.
  r.Component<AdBlockerDetector>("AdBlockerDetector")
      .Field("PopUp", &AdBlockerDetector::PopUp)
      .Field("PauseTimeScale", &AdBlockerDetector::PauseTimeScale)
      .Field("MuteAudioListner", &AdBlockerDetector::MuteAudioListner)
      .Field("RetryBtn", &AdBlockerDetector::RetryBtn)
      .Field("testlvlnum", &AdBlockerDetector::testlvlnum)
      .Method("Retry", &AdBlockerDetector::Retry)
      .Method("ShowToast", &AdBlockerDetector::ShowToast);
}

}  // namespace monetization
