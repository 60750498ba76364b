// InternetPanelManager: puts the blocking no-internet pop-up (a template with NoInternetPanel) over
// the game while the device is offline, per the remote setting ShowInternetPopup and unless ads are
// removed. It follows the hub's 2 s poller, scene changes, or only explicit requests (Visibility).
// Lives on an object the hub references (AdsManager::InternetPanel); at most one pop-up exists and
// it survives scene loads. Main thread.
#pragma once
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/object.h"

namespace engine {
class GameObject;
}

namespace monetization {

// When the pop-up is managed.
enum class PopupStatus { OnUpdateLoop = 0, OnDemand = 1, OnSceneChange = 2 };

class InternetPanelManager final : public engine::Component {
 public:
  PopupStatus Visibility = PopupStatus::OnSceneChange;
  std::string resourcePath = "templates/monetization/internet_panel";
  engine::Ref<engine::GameObject> Panel;  // the live pop-up, or null

  // The manager the live hub references, or null.
  static InternetPanelManager* OfHub();

  // Connects the pop-up to the hub's poller when Visibility says so (and ads are not removed).
  void Initialize();
  // true (connected): removes the pop-up. false: shows it when allowed and none is up.
  void Hide(bool internetStatus);

  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::Event<int>::Id scene_listener_ = 0;
};

}  // namespace monetization
