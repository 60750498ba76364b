// DonutItems: one layer of a donut design in its two variants, the good look and an optional bad
// one. Both are scene objects under the donut, set in content; the code only shows and hides
// them. "Shown" means active in the hierarchy.
#pragma once
#include "game/donuts/object_type.h"
#include "platform/engine/object.h"

namespace engine {
class GameObject;
}

namespace game {

class DonutItems {
 public:
  engine::Ref<engine::GameObject> Good;
  engine::Ref<engine::GameObject> Bad;  // may be absent

  // The variant for a result of `type`: Bad when asked and present, else Good (may be null).
  engine::GameObject* GetObj(ObjectType type) const;
  // The variant now shown: Good if present and shown, else Bad if present and shown, else Good
  // (which may be null or hidden).
  engine::GameObject* GetObjectByHierachy() const;
};

// Present and active in the hierarchy.
bool IsShown(const engine::GameObject* object);

}  // namespace game
