// Paints the 2D layers over the 3D view with Dear ImGui's draw lists: the game's UI items
// (ui_view.h), then the debug GUI's widgets of the last pass, then the stand-ins' overlays and the
// edge flash. ImGui is used for drawing only (no ImGui windows, no ImGui input). Text uses
// DejaVu Sans when the system has it (Debian's fonts-dejavu-core), else ImGui's built-in font.
// Relies on a current GL 3.3 context. Limits: one painter per process (ImGui's context is global).
#pragma once
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

#include "platform/desktop/ui_view.h"

struct ImFont;

namespace engine {
class DebugGui;
}

namespace desktop {

class Overlay;
class TextureCache;

// What the last Paint asked of GL: ImGui's draw commands (one draw call each, with its scissor
// and texture set), and the vertices they take.
struct UiCounts {
  int draw_calls = 0;
  int vertices = 0;
};

class UiPainter {
 public:
  // Null with a message when ImGui's GL back end cannot start.
  static std::unique_ptr<UiPainter> Create(std::string* error);
  ~UiPainter();
  UiPainter(const UiPainter&) = delete;
  UiPainter& operator=(const UiPainter&) = delete;

  // size: the game's area in pixels, `left` pixels from the left of a window window_width wide (0:
  // the area is the window); dt: seconds since the last paint.
  void Paint(const std::vector<UiItem>& items, const engine::DebugGui& gui, const Overlay& overlay,
             TextureCache& textures, glm::ivec2 size, float dt, int left = 0, int window_width = 0);
  const UiCounts& Counts() const { return counts_; }

 private:
  UiPainter() = default;
  ImFont* ui_font_ = nullptr;
  ImFont* gui_font_ = nullptr;
  UiCounts counts_;
};

}  // namespace desktop
