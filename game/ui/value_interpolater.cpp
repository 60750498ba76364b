// One step per call toward the evaluated value.
#include "game/ui/value_interpolater.h"

namespace game {

float ValueInterpolater::Evaluate(float value, bool& hasReached) {
  hasReached = false;
  // With no step every value would be "reached" on every call without the reference moving.
  if (!(m_margin > 0)) return m_value;
  if (value >= m_value + m_margin) {
    m_value += m_margin;
    hasReached = true;
  } else if (value <= m_value - m_margin) {
    m_value -= m_margin;
    hasReached = true;
  }
  return m_value;
}

}  // namespace game
