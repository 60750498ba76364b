// ValueInterpolater: a step detector. It keeps a reference value and reports when a new value has
// moved at least one step (m_margin) away from it, moving the reference by exactly one step per
// call, so a jump of several steps is reported on as many successive calls. A plain value type.
#pragma once

namespace game {

struct ValueInterpolater {
  float m_value = 0;   // reference value
  float m_margin = 0;  // step

  ValueInterpolater() = default;
  ValueInterpolater(float value, float margin) : m_value(value), m_margin(margin) {}

  // hasReached: the value is a step or more above or below the reference, which then moves one
  // step toward it. Returns the reference after the call. A step of 0 or less never reports.
  float Evaluate(float value, bool& hasReached);
  void UpdateMargin(float margin) { m_margin = margin; }
};

}  // namespace game
