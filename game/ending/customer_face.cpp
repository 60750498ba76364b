// Picking a customer's face by its reaction.
#include "game/ending/customer_face.h"

#include "game/ending/cake_distribution.h"
#include "platform/engine/animator.h"
#include "platform/engine/render.h"

namespace game {

// Pick scans the table in order, and LateUpdate swaps the material only when the chosen row
// changes; with no match the last material stays.
const FaceLook* CustomerFace::Pick() const {
  const std::string* state = anim ? &anim->CurrentState() : nullptr;
  const CakeDistribution* caught = ramp && ramp->Caught() > 0 ? ramp.Get() : nullptr;
  for (const FaceLook& look : looks) {
    if (!look.state.empty() && (!state || *state != look.state)) continue;
    // Any text other than "bad" means good, and a row naming a cake fails until one is caught.
    if (!look.cake.empty() && (!caught || (look.cake == "bad") != caught->IsBadCake())) continue;
    return &look;
  }
  return nullptr;
}

void CustomerFace::LateUpdate() {
  const FaceLook* look = Pick();
  if (look == shown_ || !face) return;
  shown_ = look;
  if (look) face->SetSharedMaterial(look->material);
}

}  // namespace game
