// Gate layout.
#include "game/core/position_objects.h"

#include "platform/engine/game_object.h"

namespace game {

// Collects the tagged children, then places them in a chain where each gate's z follows from the
// one before it. The list is rebuilt on every run, so repeated layouts add no duplicates.
void PositionObjects::GetDirectChilds() {
  DirectChilds.clear();
  for (engine::Transform* child : Xform().Children())
    if (child->Owner().CompareTag("Gate")) DirectChilds.emplace_back(child->Owner());
}

void PositionObjects::PositionChilds() {
  GetDirectChilds();
  bool first = true;
  for (auto& gate : DirectChilds) {
    if (!gate) continue;
    engine::Transform& t = gate->Xform();
    if (first) {
      pos_ = {0, 0, startPos};
      first = false;
    } else {
      const glm::vec3 own = t.Position();
      pos_ = {own.x, own.y, pos_.z - distance};
    }
    t.SetPosition(pos_);
  }
  // When first is still true no gate was placed, and pos_ may be left from an earlier run.
  if (first || !sp) return;
  // With startPos 0, distance 6 and three gates at 0, -6 and -12, sp lands at -15.
  sp->Xform().SetPosition({pos_.x, pos_.y, pos_.z - distance * 0.5f});
}

}  // namespace game
