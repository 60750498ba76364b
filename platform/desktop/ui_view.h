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
