// EnableLater: each time it is enabled, hides obj and shows it again `time` seconds of scaled time
// later. A new enable restarts the wait; the routine ends with the object's deactivation.
#pragma once
#include "platform/engine/component.h"
#include "platform/engine/object.h"

namespace engine {
class GameObject;
}

namespace game {

class EnableLater final : public engine::Component {
 public:
  engine::Ref<engine::GameObject> obj;
  float time = 0;

  void OnEnable() override;

 private:
  engine::Routine ShowLater();
  engine::RoutineHandle routine_;
};

}  // namespace game
