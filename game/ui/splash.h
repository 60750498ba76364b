// Splash: the game's own privacy-acceptance and loading screen. On its first enable it shows the
// policy panel until the policy is accepted (at once on later launches), then starts the ads hub,
// fills the loading bar over LoadingDuration seconds of scaled time and loads the next scene by
// build index. Relies on AdConstants (stored acceptance), the hub and analytics. Acceptance is
// acted on once: a second Accept (a double tap) starts no second loading.
#pragma once
#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/engine/ui_graphic.h"

namespace engine {
class GameObject;
}

namespace game {

class Splash final : public engine::Component {
 public:
  engine::Ref<engine::GameObject> PolicyPanel;
  engine::Ref<engine::GameObject> LoadingPanel;
  engine::Ref<engine::Image> LoadingBar;  // filled image
  float LoadingDuration = 7;
  int SceneToLoadIndex = 1;

  // Analytics, loading started, then the acceptance stored.
  void Accept();
  // Analytics, then the hub's privacy page.
  void VisitWebsite();

  // The loading routine is running (or has loaded).
  bool Loading() const { return loading_; }

  void Start() override;

 private:
  // Hides the policy panel, shows the loading panel, starts the hub and the loading routine.
  void BeginLoading();
  engine::Routine Load();

  bool loading_ = false;
};

}  // namespace game
