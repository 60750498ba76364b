// The engine's 2D UI as a flat list to paint over the 3D view: every visible image and text under
// an enabled canvas, in drawing order (canvas sort order, then hierarchy order), with rects in
// window pixels from the TOP-left (as ImGui draws) and colours already multiplied by tints and
// canvas groups. Reading it needs no ImGui. Limits: sliced images draw as simple ones; sprites that
// are not texture paths ("textures/x.png") draw as their colour.
#pragma once
#include <glm/glm.hpp>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/texture.h"
#include "platform/engine/ui_text.h"

namespace engine {
class Engine;
class GameObject;
}

namespace desktop {

struct PixelRect {
  float x = 0, y = 0, width = 0, height = 0;  // top-left corner and size, pixels
};

// A text's lines (split at '\n') placed in a rect by alignment (column, row: 0 start, 1 centre,
// 2 end), each centred in a pitch of `pitch` pixels for glyphs `px` high: draw(line, x, y) with the
// top of its glyphs, width(line) its width (asked only when the column is not the start). Both
// painters place labels by it, so the page lays out as the window does.
template <class Width, class Draw>
void PlaceAlignedLines(const PixelRect& rect, float px, float pitch, std::string_view text, int column, int row,
                       Width&& width, Draw&& draw) {
  std::vector<std::string_view> lines;
  for (size_t start = 0;;) {
    const size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  const float block = pitch * static_cast<float>(lines.size());
  float y = row == 0 ? rect.y : row == 1 ? rect.y + (rect.height - block) * 0.5f : rect.y + rect.height - block;
  for (std::string_view line : lines) {
    const float w = column == 0 ? 0 : width(line);
    const float x = column == 0 ? rect.x : column == 1 ? rect.x + (rect.width - w) * 0.5f : rect.x + rect.width - w;
    draw(line, x, y + (pitch - px) * 0.5f);
    y += pitch;
  }
}

struct UiItem {
  enum class Kind { Image, Text };
  Kind kind = Kind::Image;
  const engine::GameObject* owner = nullptr;  // the object the graphic is on
  bool raycast_target = false;                // stops pointers (a modal backdrop, a button)
  PixelRect rect;  // images: the part shown (FilledScreenRect); texts: the label's rect
  glm::vec4 color{1.0f};
  // Images. A radial fill below 1 cuts a wedge of rect: `fill` of the turn from fill_origin
  // (0 bottom, 1 right, 2 top, 3 left), clockwise or not.
  std::shared_ptr<const engine::Texture> texture;
  bool radial = false;
  float fill = 1;
  int fill_origin = 0;
  bool clockwise = true;
  // Texts.
  std::string text;       // plain text (rich-text tags removed)
  float font_pixels = 0;  // font size on screen
  bool outline = false;   // asked for an outline (over the 3D view texts get one anyway)
  engine::TextAlignment alignment = engine::TextAlignment::UpperLeft;
};

// Reads the canvases after a frame. Sprite textures that cannot be read are logged once and then
// drawn as their colour, so a missing file is not read again every frame.
class UiCollector {
 public:
  std::vector<UiItem> Collect(engine::Engine& engine);

 private:
  std::shared_ptr<const engine::Texture> Sprite(engine::Engine& engine, const std::string& path);
  std::set<std::string, std::less<>> failed_sprites_;
};

// Engine rect (pixels, bottom-left origin) to a top-left one on a screen of that height.
PixelRect ToTopLeft(const glm::vec2& min, const glm::vec2& max, float screen_height);

}  // namespace desktop
