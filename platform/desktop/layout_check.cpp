// Text sizes and the lay-out check (the colours behind texts: screen_colours.cpp).
#include "platform/desktop/layout_check.h"

#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <filesystem>
#include <sstream>

#include "platform/desktop/overlay.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/ui_button.h"
#include "platform/engine/ui_rect.h"
#include "platform/engine/ui_text.h"

namespace desktop {
namespace {

// Slack is in pixels and widens the outer rect on all four sides, so rounding in the lay-out is
// not reported. With slack 1, an inner rect starting at x = -0.8 still counts as inside a screen
// starting at 0.
bool Inside(const PixelRect& inner, const PixelRect& outer, float slack) {
  return inner.x >= outer.x - slack && inner.y >= outer.y - slack && inner.x + inner.width <= outer.x + outer.width + slack &&
         inner.y + inner.height <= outer.y + outer.height + slack;
}
// Gives the shared area in square pixels. Rects that merely touch, or that have no width or
// height, give 0, which CheckLayout also uses to tell that something is wholly off screen.
float Overlap(const PixelRect& a, const PixelRect& b) {
  const float w = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
  const float h = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
  return w > 0 && h > 0 ? w * h : 0;
}
// Rounds to whole pixels for the message only. The checks compare the unrounded values, so two
// rects can print alike and still have failed.
std::string Describe(const PixelRect& r) {
  std::ostringstream s;
  s << "(" << std::lround(r.x) << ", " << std::lround(r.y) << ", " << std::lround(r.width) << " x " << std::lround(r.height) << ")";
  return s.str();
}
// A null on either side gives false, so an item without an owner belongs to no button and is never
// excused as a relative.
bool Within(const engine::GameObject* child, const engine::GameObject* parent) {
  return child && parent && child->Xform().IsChildOf(parent->Xform());
}

// The ink box of a text laid out in its rect by its alignment.
PixelRect InkBox(const PixelRect& rect, glm::vec2 size, float pitch, int column, int row) {
  // size.x is a width in pixels but size.y is a number of lines, as TextMeasure::Size returns
  // them, so the height comes from the line pitch. Ink 60 wide centred in a rect 100 wide starts
  // 20 in from its left; ink larger than the rect starts before it, which CheckText then reports.
  const float block = pitch * size.y;
  const float x = column == 0 ? rect.x : column == 1 ? rect.x + (rect.width - size.x) * 0.5f : rect.x + rect.width - size.x;
  const float y = row == 0 ? rect.y : row == 1 ? rect.y + (rect.height - block) * 0.5f : rect.y + rect.height - block;
  return {x, y, size.x, block};
}

// Makes two independent checks, so one text can add two problems. Without a backdrop only the fit
// is checked.
void CheckText(const std::string& what, const std::string& text, const PixelRect& ink, const PixelRect& rect,
               const glm::vec4& colour, const std::optional<glm::vec3>& backdrop, std::vector<std::string>& out) {
  if (!Inside(ink, rect, 1.5f))
    out.push_back(what + ": \"" + text + "\" " + Describe(ink) + " does not fit its rect " + Describe(rect));
  if (backdrop) {
    // A translucent text is judged by the colour it ends up as: white at alpha 0.5 over black is
    // compared as mid grey, not as white.
    const float ratio = ContrastRatio(glm::vec3(colour) * colour.a + *backdrop * (1 - colour.a), *backdrop);
    if (ratio < 4.5f) {
      std::ostringstream s;
      s << what << ": \"" << text << "\" contrast " << ratio << ":1, colour (" << colour.r << ", " << colour.g << ", "
        << colour.b << ") on (" << backdrop->r << ", " << backdrop->g << ", " << backdrop->b << ")";
      out.push_back(s.str());
    }
  }
}

}  // namespace

// Needs no window or GPU, as only the atlas's glyph metrics are used. Without the font file
// ImGui's built-in font is measured instead, so widths then differ. The atlas is built here,
// before Size can ask for any metrics.
std::unique_ptr<TextMeasure> TextMeasure::Create() {
  std::unique_ptr<TextMeasure> m(new TextMeasure());
  m->atlas_ = IM_NEW(ImFontAtlas)();
  std::error_code ec;
  if (std::filesystem::exists(kUiFontFile, ec)) m->font_ = m->atlas_->AddFontFromFileTTF(kUiFontFile, 64);
  if (!m->font_) m->font_ = m->atlas_->AddFontDefault();
  m->atlas_->Build();
  return m;
}

// The atlas owns its fonts, so font_ must not be freed separately.
TextMeasure::~TextMeasure() { IM_DELETE(atlas_); }

// Measures line by line, splitting at newlines. An empty text is one line of width 0, and a
// trailing newline adds a line: "ab\n" counts 2.
glm::vec2 TextMeasure::Size(std::string_view text, float pixels) const {
  float widest = 0;
  int lines = 0;
  for (size_t start = 0;;) {
    const size_t end = text.find('\n', start);
    const std::string_view line = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    widest = std::max(widest, font_->CalcTextSizeA(pixels, FLT_MAX, 0, line.data(), line.data() + line.size()).x);
    ++lines;
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return {widest, static_cast<float>(lines)};
}

// Scales in one step, taking width to be proportional to font size: a text 200 wide at 20 pixels,
// fitted to 150, gets 15. It never enlarges, and a text without width keeps its size.
float TextMeasure::FittingPixels(std::string_view text, float pixels, float width) const {
  const float w = Size(text, pixels).x;
  return w > width && w > 0 ? pixels * width / w : pixels;
}

std::vector<std::string> CheckLayout(engine::Engine& engine, const std::vector<UiItem>& items, const Overlay& overlay,
                                     const TextMeasure& measure) {
  std::vector<std::string> out;
  const float sw = static_cast<float>(engine.GetScreen().width), sh = static_cast<float>(engine.GetScreen().height);
  const PixelRect screen{0, 0, sw, sh};
  // The index of the last item drawn for an object and its children; hidden when a later modal
  // (raycast-stopping) image covers all of `rect`.
  auto covered = [&](const engine::GameObject* obj, const PixelRect& rect, size_t last) {
    // Starts after `last` because items are in drawing order and only a later one can lie on top.
    // Images belonging to the object's own ancestors or descendants don't count as covering it.
    for (size_t k = last + 1; k < items.size(); ++k) {
      const UiItem& c = items[k];
      if (c.kind == UiItem::Kind::Image && c.raycast_target && !Within(c.owner, obj) && !Within(obj, c.owner) &&
          Inside(rect, c.rect, 0.5f))
        return true;
    }
    return false;
  };

  // The visible buttons, gathered first because both the overlap check and the texts' spill check
  // below need the complete list.
  struct Shown {
    const engine::GameObject* obj;
    PixelRect rect;
  };
  std::vector<Shown> buttons;
  for (engine::Button* b : engine.FindObjectsOfType<engine::Button>()) {
    if (!b->IsActiveAndEnabled() || !b->IsInteractable()) continue;
    auto* rt = b->Owner().GetComponent<engine::RectTransform>();
    if (!rt) continue;
    const engine::UiRect r = rt->ScreenRect();
    // Engine rects have their origin at the bottom left, while the items and the screen rect here
    // count from the top, hence the flip by screen height.
    const PixelRect rect = ToTopLeft(r.min, r.max, sh);
    std::optional<size_t> last;
    // Ends as the last item painted for the button or its children. It stays empty when nothing of
    // the button was painted, and the button is then skipped.
    for (size_t k = 0; k < items.size(); ++k)
      if (Within(items[k].owner, &b->Owner())) last = k;
    // Entirely off screen (moved aside) is not shown; partly off is cut off.
    if (!last || covered(&b->Owner(), rect, *last) || Overlap(rect, screen) == 0) continue;
    // Added before the edge check, so a button that is partly cut off still takes part in the
    // overlap and label checks.
    buttons.push_back({&b->Owner(), rect});
    if (!Inside(rect, screen, 1))
      out.push_back(b->Owner().Path() + " " + Describe(rect) + " is cut off by the screen's edge");
  }
  // Visits each pair once and skips nested buttons, which overlap by design. An overlap of up to 4
  // square pixels is tolerated: a 2 x 2 corner passes, a 1 x 10 strip is reported.
  for (size_t i = 0; i < buttons.size(); ++i)
    for (size_t j = i + 1; j < buttons.size(); ++j) {
      const Shown &a = buttons[i], &b = buttons[j];
      if (Within(a.obj, b.obj) || Within(b.obj, a.obj)) continue;
      if (Overlap(a.rect, b.rect) > 4)
        out.push_back(a.obj->Path() + " " + Describe(a.rect) + " overlaps " + b.obj->Path() + " " + Describe(b.rect));
    }

  const std::vector<std::optional<glm::vec3>> backdrops = TextBackdrops(items);
  for (size_t i = 0; i < items.size(); ++i) {
    const UiItem& t = items[i];
    if (t.kind != UiItem::Kind::Text) continue;
    // The alignment's value is read as a 3 x 3 grid, row by row: 5 gives column 2 and row 1,
    // right-aligned and vertically centred. Reordering that enum would break this.
    const int a = static_cast<int>(t.alignment);
    const glm::vec2 size = measure.Size(t.text, t.font_pixels);
    const PixelRect ink = InkBox(t.rect, size, t.font_pixels * engine::Text::kLineHeight, a % 3, a / 3);
    if (covered(t.owner, ink, i)) continue;
    const std::string what = t.owner ? t.owner->Path() : "a text";
    // As for buttons: one moved wholly aside is not shown, one partly off is cut off.
    if (Overlap(ink, screen) == 0) continue;
    if (!Inside(ink, screen, 1))
      out.push_back(what + ": \"" + t.text + "\" " + Describe(ink) + " is cut off by the screen's edge");
    // An outlined text reads on anything; the others on what is behind them.
    CheckText(what, t.text, ink, t.rect, t.color, t.outline ? std::nullopt : backdrops[i], out);
    // A label larger than its button but inside its own rect (reported above otherwise).
    for (const Shown& b : buttons)
      if (Within(t.owner, b.obj) && Inside(ink, t.rect, 1.5f) && !Inside(ink, b.rect, 1.5f))
        out.push_back(what + ": \"" + t.text + "\" " + Describe(ink) + " spills out of its button " + Describe(b.rect));
  }

  // Overlay panels are not among the UI items, so their buttons get their own pass, using the same
  // style values as the painter.
  for (const OverlayLayout& l : overlay.Layout(sw, sh)) {
    const OverlayItem& item = *l.item;
    const float px = OverlayStyle::FontPixels(sh);
    for (size_t b = 0; b < l.buttons.size(); ++b) {
      const PixelRect& r = l.buttons[b];
      const std::string what = "overlay " + item.id + " button";
      // Keeps half a font size free on either side of the label. As the label is shrunk to fit, a
      // long one shows up as too small rather than too wide: on a screen 1000 high the font is 22
      // pixels, and a label below 13.2 is reported.
      const float label_px = measure.FittingPixels(item.buttons[b].label, px, r.width - px);
      const glm::vec2 size = measure.Size(item.buttons[b].label, label_px);
      CheckText(what, item.buttons[b].label, InkBox(r, size, label_px * 1.2f, 1, 1), r, OverlayStyle::kLabel,
                glm::vec3(OverlayStyle::kButton), out);
      if (label_px < px * 0.6f) out.push_back(what + ": \"" + item.buttons[b].label + "\" shrinks below readable size");
      if (!Inside(r, screen, 1)) out.push_back(what + " " + Describe(r) + " is cut off by the screen's edge");
      for (size_t c = b + 1; c < l.buttons.size(); ++c)
        if (Overlap(r, l.buttons[c]) > 4) out.push_back(what + " " + Describe(r) + " overlaps its neighbour");
    }
  }
  return out;
}

}  // namespace desktop
