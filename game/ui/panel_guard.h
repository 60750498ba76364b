// PanelGuard: while any of `panels` is shown, the `buttons` (the menu's side buttons) are hidden, so
// a panel never has buttons drawn over its own; when the last panel closes, the buttons it hid come
// back. A button hidden by something else stays as that left it.
#pragma once
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/object.h"

namespace engine {
class GameObject;
}

namespace game {

class PanelGuard final : public engine::Component {
 public:
  std::vector<engine::Ref<engine::GameObject>> panels;
  std::vector<engine::Ref<engine::GameObject>> buttons;

  void LateUpdate() override;

 private:
  std::vector<engine::Ref<engine::GameObject>> hidden_;  // the buttons this guard hid
};

}  // namespace game
