// Canvas 2D painting of the UI, the debug GUI and the overlays; the page's side is donutUi in
// page/pre.js. Coordinates are canvas pixels of the game's area from the top-left.
#include "platform/web/web_painter.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>

#include "platform/desktop/layout_check.h"  // backdrops, outlines, the overlays' look
#include "platform/desktop/overlay.h"
#include "platform/engine/debug_gui.h"

// Fonts: 0 the UI's bold face, 1 the debug GUI's regular one. Colours: r, g, b 0..255 and alpha 0..1.
EM_JS(void, donut_ui_begin, (int width, int height, int left, int area_width),
      { Module.donutUi.begin(width, height, left, area_width); });
EM_JS(void, donut_ui_rect, (float x, float y, float w, float h, int r, int g, int b, float a, float radius),
      { Module.donutUi.rect(x, y, w, h, r, g, b, a, radius); });
EM_JS(void, donut_ui_frame, (float x, float y, float w, float h, int r, int g, int b, float a, float radius, float thickness),
      { Module.donutUi.frame(x, y, w, h, r, g, b, a, radius, thickness); });
// The length is passed because the text comes from string views, which need not end in a zero
// byte; UTF8ToString stops after that many bytes.
EM_JS(void, donut_ui_text, (int font, float px, float x, float y, int r, int g, int b, float a, const char* text, int length),
      { Module.donutUi.text(font, px, x, y, r, g, b, a, UTF8ToString(text, length)); });
EM_JS(double, donut_ui_measure, (int font, float px, const char* text, int length),
      { return Module.donutUi.measure(font, px, UTF8ToString(text, length)); });
EM_JS(void, donut_ui_image, (int id, float x, float y, float w, float h, int r, int g, int b, float a),
      { Module.donutUi.image(id, x, y, w, h, r, g, b, a); });
// The page receives a view into the program's memory rather than a copy, so rgba must hold width *
// height * 4 bytes.
EM_JS(void, donut_ui_add_texture, (int id, int width, int height, const uint8_t* rgba),
      { Module.donutUi.addTexture(id, width, height, HEAPU8.subarray(rgba, rgba + width * height * 4)); });
EM_JS(void, donut_ui_drop_texture, (int id), { Module.donutUi.dropTexture(id); });
EM_JS(void, donut_ui_wedge, (float x, float y, float w, float h, float start, float sweep, int r, int g, int b, float a),
      { Module.donutUi.wedge(x, y, w, h, start, sweep, r, g, b, a); });

namespace web {
namespace {

using desktop::OverlayStyle;
using desktop::PixelRect;
using desktop::UiItem;

constexpr float kPi = 3.14159265f;
enum Font { kUiFont = 0, kGuiFont = 1 };
// A fixed size in canvas pixels, unlike the overlays' font, which follows the area's height.
constexpr float kGuiPixels = 15;

struct Colour {
  int r, g, b;
  float a;
};
// Clamping comes first, so a tint above 1 cannot push a channel past 255. Channels are rounded,
// not cut: 0.5 becomes 128. Alpha stays a fraction.
Colour ToColour(const glm::vec4& c) {
  const glm::vec4 k = glm::clamp(c, glm::vec4(0), glm::vec4(1));
  return {static_cast<int>(std::lround(k.r * 255)), static_cast<int>(std::lround(k.g * 255)),
          static_cast<int>(std::lround(k.b * 255)), k.a};
}
const Colour kWhite{255, 255, 255, 1};

void Rect(const PixelRect& r, Colour c, float radius = 0) {
  donut_ui_rect(r.x, r.y, r.width, r.height, c.r, c.g, c.b, c.a, radius);
}
void Frame(const PixelRect& r, Colour c, float radius, float thickness = 1) {
  donut_ui_frame(r.x, r.y, r.width, r.height, c.r, c.g, c.b, c.a, radius, thickness);
}
float Measure(Font font, float px, std::string_view text) {
  return static_cast<float>(donut_ui_measure(font, px, text.data(), static_cast<int>(text.size())));
}
void Text(Font font, float px, float x, float y, Colour c, std::string_view text) {
  donut_ui_text(font, px, x, y, c.r, c.g, c.b, c.a, text.data(), static_cast<int>(text.size()));
}

// Lines of text placed in a rect by alignment, each line centred in a pitch of `pitch` pixels.
void AlignedText(Font font, float px, float pitch, const PixelRect& rect, Colour colour, std::string_view text,
                 int column, int row) {
  // The measuring and the drawing callback use the same font and size; if they differed, centred
  // and right-aligned lines would be placed by the wrong width.
  PlaceAlignedLines(
      rect, px, pitch, text, column, row, [&](std::string_view line) { return Measure(font, px, line); },
      [&](std::string_view line, float x, float y) { Text(font, px, x, y, colour, line); });
}

// Words wrapped to a width, from the top-left (the overlay panels' body text).
void WrappedText(Font font, float px, float x, float y, float width, Colour colour, std::string_view text) {
  const float pitch = px * 1.2f;
  size_t start = 0;
  while (start < text.size()) {
    // `end` scans ahead word by word, while `fit` keeps the end of the last word that still fits.
    // If the line starts on a newline neither moves, so an empty line is drawn and the newline
    // skipped.
    size_t end = start, fit = start;
    while (end < text.size() && text[end] != '\n') {
      // The search starts one past `end` because `end` rests on the separator found last time and
      // would otherwise be found again.
      size_t next = text.find_first_of(" \n", end + 1);
      if (next == std::string_view::npos) next = text.size();
      // The first word of a line is taken whatever its width, so a word wider than the panel
      // overflows instead of stopping the loop from advancing. With "aa bb cc" and room for "aa
      // bb", `fit` goes 2, 5, then "cc" breaks out.
      if (fit != start && Measure(font, px, text.substr(start, next - start)) > width) break;
      fit = end = next;
    }
    Text(font, px, x, y, colour, text.substr(start, fit - start));
    y += pitch;
    // Skips the one space or newline the line ended on; in the example above the next line starts
    // at 6, on "cc".
    start = fit < text.size() ? fit + 1 : fit;
  }
}

void DrawWedge(const UiItem& item) {
  // Angles are in radians with y pointing down, so a quarter turn from the right is the bottom and
  // growing angles run clockwise. The clamp below keeps an unexpected origin inside the table.
  static constexpr float kOrigins[4] = {kPi / 2, 0, -kPi / 2, kPi};  // bottom, right, top, left
  const float start = kOrigins[std::clamp(item.fill_origin, 0, 3)];
  // A clockwise fill of 0.25 from the top starts at -pi/2 and sweeps pi/2, ending at the right;
  // anticlockwise it ends at the left.
  const float sweep = 2 * kPi * item.fill * (item.clockwise ? 1.0f : -1.0f);
  const Colour c = ToColour(item.color);
  const PixelRect& r = item.rect;
  donut_ui_wedge(r.x, r.y, r.width, r.height, start, sweep, c.r, c.g, c.b, c.a);
}

// Widgets are drawn in list order, so a later one covers an earlier one. The widget's colour
// multiplies each base colour, alpha included: a box under a tint of alpha 0.5 is drawn at 0.375.
void DrawDebugGui(const engine::DebugGui& gui) {
  const float px = kGuiPixels;
  for (const engine::GuiWidget& w : gui.Widgets()) {
    const PixelRect r{w.rect.x, w.rect.y, w.rect.width, w.rect.height};
    const glm::vec4 tint = w.color;
    switch (w.kind) {
      case engine::GuiWidgetKind::Box:
        Rect(r, ToColour(glm::vec4(0.1f, 0.1f, 0.12f, 0.75f) * tint), 4);
        Frame(r, ToColour(glm::vec4(0.6f, 0.6f, 0.65f, 0.9f) * tint), 4);
        AlignedText(kGuiFont, px, px * 1.4f, r, ToColour(tint), w.text, 1, 0);
        break;
      case engine::GuiWidgetKind::Label:
        AlignedText(kGuiFont, px, px * 1.4f, r, ToColour(tint), w.text, 0, 0);
        break;
      case engine::GuiWidgetKind::Button:
        Rect(r, ToColour(glm::vec4(0.32f, 0.32f, 0.36f, 0.95f) * tint), 4);
        Frame(r, ToColour(glm::vec4(0.75f, 0.75f, 0.8f, 1) * tint), 4);
        AlignedText(kGuiFont, px, px * 1.4f, r, ToColour(tint), w.text, 1, 1);
        break;
      case engine::GuiWidgetKind::Toggle: {
        // The box is 16.5 pixels, or the widget's height if that is less, and is centred
        // vertically.
        const float box = std::min(r.height, px * 1.1f);
        const PixelRect check{r.x + 2, r.y + (r.height - box) * 0.5f, box, box};
        Frame(check, ToColour(tint), 2, 2);
        if (w.value) Rect({check.x + 3, check.y + 3, check.width - 6, check.height - 6}, ToColour(tint), 1);
        // The label starts 6 pixels after the box, which itself is inset by 2. The width stops at
        // zero when the widget is narrower than that.
        const PixelRect label{r.x + box + 8, r.y, std::max(0.0f, r.width - box - 8), r.height};
        AlignedText(kGuiFont, px, px * 1.4f, label, ToColour(tint), w.text, 0, 1);
        break;
      }
    }
  }
}

// Uses the same layout, for the same area size, as the page's query, so the button rects reported
// there are the ones painted here.
void DrawOverlay(const desktop::Overlay& overlay, glm::ivec2 size) {
  const auto w = static_cast<float>(size.x), h = static_cast<float>(size.y);
  const float px = OverlayStyle::FontPixels(h);
  for (const desktop::OverlayLayout& l : overlay.Layout(w, h)) {
    const desktop::OverlayItem& item = *l.item;
    switch (item.kind) {
      case desktop::OverlayKind::Toast:
        Rect(l.box, {40, 40, 44, 230 / 255.0f}, l.box.height * 0.5f);
        AlignedText(kUiFont, px, px * 1.2f, l.box, kWhite, item.text, 1, 1);
        break;
      case desktop::OverlayKind::Banner:
        Rect(l.box, {245, 245, 245, 1});
        AlignedText(kUiFont, px, px * 1.2f, {l.box.x + px, l.box.y, l.box.width, l.box.height}, {30, 30, 30, 1},
                    item.title.empty() ? item.text : item.title, 0, 1);
        break;
      case desktop::OverlayKind::Panel: {
        // Each panel first dims the whole area, including the game's UI, the debug GUI and the
        // overlays drawn before it.
        Rect({0, 0, w, h}, {0, 0, 0, 140 / 255.0f});
        Rect(l.box, ToColour(OverlayStyle::kPanel), px * 0.6f);
        const PixelRect title{l.box.x, l.box.y + px, l.box.width, px * 2};
        AlignedText(kUiFont, px * 1.3f, px * 1.6f, title, ToColour(OverlayStyle::kPanelText), item.title, 1, 0);
        WrappedText(kUiFont, px, l.box.x + px, l.box.y + px * 3.5f, l.box.width - 2 * px, {50, 50, 50, 1}, item.text);
        break;
      }
    }
    // The layout's button rects and the item's buttons share their index.
    for (size_t b = 0; b < l.buttons.size(); ++b) {
      const PixelRect& r = l.buttons[b];
      Rect(r, ToColour(OverlayStyle::kButton), r.height * 0.3f);
      // A long label shrinks to fit its button, half a letter's margin either side.
      const std::string& label = item.buttons[b].label;
      const float wide = Measure(kUiFont, px, label);
      // With px 20 and a button 100 wide there is room for 80, so a label measuring 160 is drawn
      // at size 10.
      const float label_px = wide > r.width - px && wide > 0 ? px * (r.width - px) / wide : px;
      AlignedText(kUiFont, label_px, label_px * 1.2f, r, ToColour(OverlayStyle::kLabel), label, 1, 1);
    }
  }
  if (const float flash = overlay.EdgeFlash(); flash > 0) {
    const Colour c = ToColour({1.0f, 0.85f, 0.3f, 0.7f * flash});
    // Two percent of the width, but at least 6 pixels: a width of 200 would give only 4.
    const float t = std::max(6.0f, w * 0.02f);
    Rect({0, 0, w, t}, c);
    Rect({0, h - t, w, t}, c);
    // The side bars leave out the corners, which the top and bottom bars already cover;
    // overlapping translucent bars would show brighter corners.
    Rect({0, t, t, h - 2 * t}, c);
    Rect({w - t, t, t, h - 2 * t}, c);
  }
}

}  // namespace

// The page holds its own textures under these ids, and destroying the map alone would not release
// them.
WebPainter::~WebPainter() {
  for (const auto& [key, entry] : textures_) donut_ui_drop_texture(entry.id);
}

// Returns the page's id for a texture, uploading it on first use, or 0 when there are no pixels,
// which makes Paint fill a plain rect. Pixels are handed over once per texture object, so a later
// change to them in place does not reach the page.
int WebPainter::Texture(const std::shared_ptr<const engine::Texture>& texture) {
  if (!texture || texture->rgba.empty()) return 0;
  Entry& entry = textures_[texture.get()];
  // A texture made where a dropped one was is another texture.
  if (entry.id != 0 && entry.texture.lock() == texture) return entry.id;
  if (entry.id != 0) donut_ui_drop_texture(entry.id);
  // Held weakly, so the cache does not keep the texture alive; Paint drops the page's copy once it
  // has expired.
  entry.texture = texture;
  entry.id = next_id_++;
  donut_ui_add_texture(entry.id, texture->width, texture->height, texture->rgba.data());
  return entry.id;
}

// Paints one frame from back to front: the UI items in their order, then the debug GUI, then the
// overlays.
void WebPainter::Paint(const std::vector<UiItem>& items, const engine::DebugGui& gui, const desktop::Overlay& overlay,
                       glm::ivec2 size, int left, glm::ivec2 window) {
  // Expired textures are released on every paint, even those whose address is never used again and
  // which Texture would therefore not replace.
  for (auto it = textures_.begin(); it != textures_.end();) {
    if (it->second.texture.expired()) {
      donut_ui_drop_texture(it->second.id);
      it = textures_.erase(it);
    } else {
      ++it;
    }
  }
  donut_ui_begin(window.x, window.y, left, size.x);
  // One entry per item, under the same index; an empty one means no known backdrop colour behind
  // that text.
  const std::vector<std::optional<glm::vec3>> backdrops = desktop::TextBackdrops(items);
  for (size_t i = 0; i < items.size(); ++i) {
    const UiItem& item = items[i];
    if (item.kind == UiItem::Kind::Text) {
      // The alignment is a cell of a three by three grid counted row by row: 5 gives column 2, row
      // 1, which is right and middle.
      const int a = static_cast<int>(item.alignment);
      const float pitch = item.font_pixels * engine::Text::kLineHeight;
      // Over the 3D view the background varies: an outline keeps the text readable on any of it.
      if (item.outline || !backdrops[i]) {
        // The outline grows with the font, 2 pixels at size 36, and never gets thinner than 1.
        const float o = std::max(1.0f, item.font_pixels / 18);
        const Colour outline = ToColour(desktop::OutlineFor(item.color));
        // The outline is eight shifted copies, to the sides and the corners, drawn before the text
        // itself so that the text ends up on top.
        for (const glm::vec2 d : {glm::vec2(-o, 0), glm::vec2(o, 0), glm::vec2(0, -o), glm::vec2(0, o),
                                  glm::vec2(-o, -o), glm::vec2(o, o), glm::vec2(-o, o), glm::vec2(o, -o)}) {
          const PixelRect moved{item.rect.x + d.x, item.rect.y + d.y, item.rect.width, item.rect.height};
          AlignedText(kUiFont, item.font_pixels, pitch, moved, outline, item.text, a % 3, a / 3);
        }
      }
      AlignedText(kUiFont, item.font_pixels, pitch, item.rect, ToColour(item.color), item.text, a % 3, a / 3);
    } else if (item.radial && item.fill < 1) {
      // A partly filled radial item is drawn in its colour alone, without its texture; once full
      // it takes the image path below.
      DrawWedge(item);
    } else if (const int id = Texture(item.texture)) {
      const Colour c = ToColour(item.color);
      donut_ui_image(id, item.rect.x, item.rect.y, item.rect.width, item.rect.height, c.r, c.g, c.b, c.a);
    } else {
      Rect(item.rect, ToColour(item.color));
    }
  }
  DrawDebugGui(gui);
  DrawOverlay(overlay, size);
}

}  // namespace web
