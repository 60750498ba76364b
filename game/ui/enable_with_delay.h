// EnableWithDelay: each time it is enabled, hides every listed object, then shows them in list
// order, each after its own wait (scaled seconds, counted from the previous one's showing plus one
// frame). A new enable restarts the sequence; it ends with the object's deactivation.
#pragma once
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/object.h"

namespace engine {
class GameObject;
}

namespace game {

// One entry: the object and the seconds to wait before showing it.
struct ObjectsToShow {
  engine::Ref<engine::GameObject> obj;
  float time = 0;
};

using ObjectsToShowList = std::vector<ObjectsToShow>;

class EnableWithDelay final : public engine::Component {
 public:
  ObjectsToShowList ObjectsToShow;

  void OnEnable() override;

 private:
  engine::Routine ShowInTurn();
  engine::RoutineHandle routine_;
};

}  // namespace game
