// Paints the 2D layers over the 3D view on the page's Canvas 2D layer (a second canvas over the
// WebGL one): the game's UI items (ui_view.h), the debug GUI's widgets of the last pass, then the
// stand-ins' overlays and the edge flash, as the desktop's ImGui painter does. Text is the same
// DejaVu fonts, loaded by the page before the game starts; images are the engine's textures, handed
// to the page once each and dropped when the engine drops them.
// Limits: a tinted image keeps one tinted copy per colour (at most 256, then all are made afresh).
#pragma once
#include <glm/glm.hpp>
#include <map>
#include <memory>
#include <vector>

#include "platform/desktop/ui_view.h"

namespace engine {
class DebugGui;
}
namespace desktop {
class Overlay;
}

namespace web {

class WebPainter {
 public:
  WebPainter() = default;
  ~WebPainter();
  WebPainter(const WebPainter&) = delete;
  WebPainter& operator=(const WebPainter&) = delete;

  // size: the game's area in canvas pixels, `left` pixels from the left of a canvas window_width wide.
  void Paint(const std::vector<desktop::UiItem>& items, const engine::DebugGui& gui, const desktop::Overlay& overlay,
             glm::ivec2 size, int left, glm::ivec2 window);

 private:
  int Texture(const std::shared_ptr<const engine::Texture>& texture);
  struct Entry {
    std::weak_ptr<const engine::Texture> texture;
    int id = 0;
  };
  std::map<const engine::Texture*, Entry> textures_;
  int next_id_ = 1;
};

}  // namespace web
