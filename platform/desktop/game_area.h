// The part of the window the game fills. A portrait or square window is all game; a landscape one
// (a desktop monitor) shows the portrait game as a centred column of a phone's 9:16 shape with bars
// either side, so that no part of the portrait layout is cut off or squeezed. The engine's screen is
// this area; mouse positions are moved into it and the 3D view, the UI and the overlays are drawn in it.
#pragma once
#include <glm/glm.hpp>

namespace desktop {

struct GameArea {
  int left = 0;  // pixels from the window's left edge; the area always spans the full height
  int width = 1, height = 1;
  glm::vec2 FromWindow(glm::vec2 p) const { return {p.x - static_cast<float>(left), p.y}; }
};

GameArea GameAreaIn(glm::ivec2 window);

}  // namespace desktop
