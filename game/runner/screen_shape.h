// The screen-shape correction shared by the camera rigs: how far along its view a camera steps
// back on a narrow (tall) screen, from the width-to-height ratio. Pure arithmetic.
#pragma once
#include <algorithm>

namespace game {

// clamp(width / height x 6.6666665 - shift, -3, 0): negative moves the camera back, never more
// than 3 units. A screen without size gives 0.
inline float ScreenShapeDepth(int width, int height, float shift) {
  if (width <= 0 || height <= 0) return 0.0f;
  const float ratio = static_cast<float>(width) / static_cast<float>(height);
  return std::clamp(ratio * 6.6666665f - shift, -3.0f, 0.0f);
}

}  // namespace game
