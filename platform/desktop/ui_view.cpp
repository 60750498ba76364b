// Flattening the canvases into paint order.
#include "platform/desktop/ui_view.h"

#include <algorithm>
#include <string_view>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/material.h"  // sprite textures through the engine's library
#include "platform/engine/ui_canvas.h"
#include "platform/engine/ui_graphic.h"
#include "platform/engine/ui_rect.h"

namespace desktop {
namespace {

// Turns live graphics into a flat paint list. Collect asks the engine for its graphics, drops
// those that would paint nothing, and fills one UiItem per image or text, with ToTopLeft flipping
// its rect. Sprite supplies textures and remembers failed paths in the collector, so one collector
// should live across frames. Sorting by canvas order comes last, once unwanted graphics are gone.
bool IsTexturePath(std::string_view sprite) { return sprite.rfind("textures/", 0) == 0; }

}  // namespace

PixelRect ToTopLeft(const glm::vec2& min, const glm::vec2& max, float screen_height) {
  // The top edge comes from max.y because the y axis flips: on a screen 600 high, y from 100 to
  // 150 becomes a top of 450 and a height of 50.
  return {min.x, screen_height - max.y, max.x - min.x, max.y - min.y};
}

std::shared_ptr<const engine::Texture> UiCollector::Sprite(engine::Engine& engine, const std::string& path) {
  // A failed path stays in the set as long as the collector lives, so a file that appears later
  // needs a new collector.
  if (failed_sprites_.count(path)) return nullptr;
  std::string error;
  auto texture = engine.Materials().GetTexture(path, &error);
  if (!texture) {
    failed_sprites_.insert(path);
    engine::LogWarning("desktop", "sprite " + path + ": " + error);
  }
  return texture;
}

std::vector<UiItem> UiCollector::Collect(engine::Engine& engine) {
  struct Sorted {
    int order;
    UiItem item;
  };
  std::vector<Sorted> sorted;
  const auto height = static_cast<float>(engine.GetScreen().height);
  for (engine::Graphic* g : engine.FindObjectsOfType<engine::Graphic>()) {
    if (!g->IsActiveAndEnabled()) continue;
    engine::Canvas* canvas = engine::CanvasOf(g->Owner());
    engine::RectTransform* rt = g->Rect();
    if (!canvas || !rt) continue;
    UiItem item;
    item.owner = &g->Owner();
    item.raycast_target = g->raycast_target;
    item.color = g->DrawColor();
    if (!(item.color.a > 0)) continue;  // invisible hit areas such as the touch field
    if (auto* image = dynamic_cast<engine::Image*>(g)) {
      const engine::UiRect r = image->FilledScreenRect();
      item.rect = ToTopLeft(r.min, r.max, height);
      if (image->image_type == engine::ImageType::Filled) {
        item.fill = image->FillAmount();
        item.radial = image->fill_method == engine::FillMethod::Radial360;
        item.fill_origin = image->fill_origin;
        item.clockwise = image->fill_clockwise;
        if (!(item.fill > 0)) continue;
      }
      if (IsTexturePath(image->sprite)) item.texture = Sprite(engine, image->sprite);
    } else if (auto* text = dynamic_cast<engine::Text*>(g)) {
      item.kind = UiItem::Kind::Text;
      item.text = text->PlainText();
      if (item.text.empty()) continue;
      const engine::UiRect r = rt->ScreenRect();
      item.rect = ToTopLeft(r.min, r.max, height);
      // Canvas units to pixels, the object's own scale included (the screen rect carries both).
      const float units = rt->Size().y;
      // With font size 20, a rect 50 units high and 75 pixels on screen, the ratio is 1.5 and the
      // text 30 pixels. A rect without height has no ratio, so the canvas scale stands in.
      item.font_pixels = text->font_size * (units > 0 ? r.Height() / units : canvas->ScaleFactor());
      item.alignment = text->alignment;
      item.outline = text->outline;
    } else {
      continue;
    }
    sorted.push_back({canvas->SortOrder(), std::move(item)});
  }
  // Stability matters: graphics of equal canvas order keep the order in which the engine listed
  // them.
  std::stable_sort(sorted.begin(), sorted.end(), [](const Sorted& a, const Sorted& b) { return a.order < b.order; });
  std::vector<UiItem> out;
  out.reserve(sorted.size());
  for (Sorted& s : sorted) out.push_back(std::move(s.item));
  return out;
}

}  // namespace desktop
