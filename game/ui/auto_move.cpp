// Per-frame sine sway.
#include "game/ui/auto_move.h"

#include <cmath>

#include "platform/engine/transform.h"

namespace game {

// The centre is taken on the first enable only, since a later one could catch the object mid-sway;
// Update then writes centre plus offset outright, so offsets do not pile up.
void AutoMove::OnEnable() {
  if (remembered_) return;
  remembered_ = true;
  m_Orig = Xform().Position();
}

void AutoMove::Update() {
  m_AccumulatorX += m_VelocityX;
  m_AccumulatorY += m_VelocityY;
  m_AccumulatorZ += m_VelocityZ;
  Xform().SetPosition(m_Orig + glm::vec3(std::sin(m_AccumulatorX) * m_AmplitudeX, std::sin(m_AccumulatorY) * m_AmplitudeY,
                                         std::sin(m_AccumulatorZ) * m_AmplitudeZ));
}

}  // namespace game
