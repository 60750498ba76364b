// LookAtCamera: turns its object (a sign, a label) every frame so that its forward axis points at
// the main camera. The camera is the engine's main camera when the object is first enabled, looked
// up again while there is none. Limits: it sees the camera where the last late update left it.
#pragma once
#include "platform/engine/component.h"
#include "platform/engine/object.h"

namespace engine {
class GameObject;
}

namespace game {

class LookAtCamera final : public engine::Component {
 public:
  // The camera faced, or null while the scene has no main camera.
  engine::GameObject* cam() const { return cam_.Get(); }

  void OnEnable() override;
  void Update() override;

 private:
  void FindCamera();

  engine::Ref<engine::GameObject> cam_;
  bool enabled_once_ = false;
};

}  // namespace game
