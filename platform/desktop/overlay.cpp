// Overlay items: their lifetimes, layout and presses.
#include "platform/desktop/overlay.h"

#include <algorithm>

namespace desktop {
namespace {

// The right and bottom edges are outside, so of two rects that share an edge only one takes a
// point on it.
bool Inside(const PixelRect& r, float x, float y) {
  return x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height;
}

}  // namespace

void Overlay::Push(OverlayItem item) {
  // Time runs from the last Update, not from the moment of the call: with now_ at 10 and seconds
  // at 2 the item ends at 12.
  const double until = item.seconds > 0 ? now_ + item.seconds : 0;
  // Removing the old item first puts its replacement at the end, which is the top of its kind.
  // items_ and until_ are parallel and must grow and shrink together.
  Remove(item.id);
  items_.push_back(std::move(item));
  until_.push_back(until);
}

void Overlay::Remove(std::string_view id) {
  for (size_t i = 0; i < items_.size();) {
    // Items with an empty id never match, so any number of them can be shown side by side.
    if (!id.empty() && items_[i].id == id) {
      items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(i));
      until_.erase(until_.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      ++i;
    }
  }
}

// The negated test also refuses NaN. A new pulse replaces one still running, even a longer one.
void Overlay::Pulse(double seconds) {
  if (!(seconds > 0)) return;
  flash_length_ = seconds;
  flash_until_ = now_ + seconds;
}

void Overlay::Update(double now) {
  now_ = now;
  // Sources run once now_ is set, so what they push is timed from this frame.
  for (const Source& source : sources_) source(*this);
  for (size_t i = 0; i < items_.size();) {
    if (until_[i] > 0 && until_[i] <= now_) {
      items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(i));
      until_.erase(until_.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      ++i;
    }
  }
}

std::optional<double> Overlay::Remaining(std::string_view id) const {
  for (size_t i = 0; i < items_.size(); ++i)
    if (items_[i].id == id && until_[i] > 0) return until_[i] - now_;
  return std::nullopt;
}

float Overlay::EdgeFlash() const {
  // Before the first Pulse the length is 0, and this test prevents a division by it. After that
  // the flash fades in a straight line: a 0.5 s pulse is at 0.5 after 0.25 s.
  if (!(flash_length_ > 0) || now_ >= flash_until_) return 0;
  return static_cast<float>((flash_until_ - now_) / flash_length_);
}

bool Overlay::HasModal() const {
  return std::any_of(items_.begin(), items_.end(), [](const OverlayItem& i) { return i.kind == OverlayKind::Panel; });
}

// Each layout points into items_, so the result is good only until an item is pushed or removed.
std::vector<OverlayLayout> Overlay::Layout(float width, float height) const {
  std::vector<OverlayLayout> out;
  const float font = height * 0.022f;  // the painter's text size for overlays
  const float pad = font * 0.6f;
  // Toasts: newest lowest, older ones stacked above it.
  float toast_bottom = height * 0.86f;
  for (size_t i = items_.size(); i-- > 0;) {
    const OverlayItem& item = items_[i];
    if (item.kind != OverlayKind::Toast) continue;
    // The width is estimated from the text's size, not measured: 10 characters at a font size of
    // 22 count as 121 pixels.
    const float text_width = static_cast<float>(item.text.size()) * font * 0.55f;
    const float w = std::min(width * 0.9f, text_width + 2 * pad);
    const float h = font * 2.2f;
    OverlayLayout l;
    l.item = &item;
    l.box = {(width - w) * 0.5f, toast_bottom - h, w, h};
    toast_bottom -= h + pad;
    out.push_back(std::move(l));
  }
  std::reverse(out.begin(), out.end());  // oldest first, so the newest draws last
  // These follow the toasts, so they draw over them and get presses first.
  for (const OverlayItem& item : items_) {
    if (item.kind == OverlayKind::Toast) continue;
    OverlayLayout l;
    l.item = &item;
    if (item.kind == OverlayKind::Banner) {
      const float h = height * 0.07f;
      l.box = {0, height - h, width, h};
    } else {
      const float w = width * 0.84f, h = height * 0.42f;
      l.box = {(width - w) * 0.5f, (height - h) * 0.5f, w, h};
    }
    const size_t n = item.buttons.size();
    if (n > 0) {
      const float bh = item.kind == OverlayKind::Banner ? l.box.height - 2 * pad : height * 0.06f;
      // Panel buttons share the width left by n + 1 gaps. In a 540x960 window the box is 453.6
      // wide and pad about 12.7, so two buttons get about 207.8 each.
      const float bw = item.kind == OverlayKind::Banner
                           ? l.box.height * 2.5f
                           : (l.box.width - pad * static_cast<float>(n + 1)) / static_cast<float>(n);
      for (size_t b = 0; b < n; ++b) {
        // Banner buttons are packed against the right edge, the last one ending one pad before it.
        const float x = item.kind == OverlayKind::Banner
                            ? l.box.x + l.box.width - static_cast<float>(n - b) * (bw + pad)
                            : l.box.x + pad + static_cast<float>(b) * (bw + pad);
        l.buttons.push_back({x, l.box.y + l.box.height - pad - bh, bw, bh});
      }
    }
    out.push_back(std::move(l));
  }
  return out;
}

// width and height must be those the items were drawn with, or the rects won't match the picture.
bool Overlay::Press(float x, float y, float width, float height) {
  const std::vector<OverlayLayout> layout = Layout(width, height);
  // Topmost first: the last drawn takes the press.
  for (auto it = layout.rbegin(); it != layout.rend(); ++it) {
    for (size_t b = 0; b < it->buttons.size(); ++b) {
      if (!Inside(it->buttons[b], x, y)) continue;
      // Copied first: the callback may push or remove items, which invalidates the layout.
      const std::function<void()> click = it->item->buttons[b].on_click;
      // A button without a callback still takes the press.
      if (click) click();
      return true;
    }
    if (it->item->kind == OverlayKind::Panel) return true;  // modal: nothing beneath is reachable
    if (it->item->kind == OverlayKind::Banner && Inside(it->box, x, y)) return true;
  }
  // Toasts have no test above, so a press on one goes through to what lies beneath.
  return false;
}

}  // namespace desktop
