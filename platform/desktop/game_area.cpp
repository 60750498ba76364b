// The game's column in a landscape window.
#include "platform/desktop/game_area.h"

#include <algorithm>
#include <cmath>

namespace desktop {

GameArea GameAreaIn(glm::ivec2 window) {
  const int w = std::max(window.x, 1), h = std::max(window.y, 1);
  if (w <= h) return {0, w, h};
  const int width = std::clamp(static_cast<int>(std::lround(h * 9.0 / 16.0)), 1, w);
  return {(w - width) / 2, width, h};
}

}  // namespace desktop
