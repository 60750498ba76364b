// The colours behind texts and their contrast: no ImGui, so every front end's painter shares them.
#include <algorithm>
#include <cmath>

#include "platform/desktop/layout_check.h"

namespace desktop {
namespace {

// Estimates which colour lies behind each text item and measures how well two colours stand apart.
// TextBackdrops walks the items in paint order and blends the mean colours of the images under a
// text's centre. ContrastRatio and OutlineFor both rest on Luminance, for which Linear undoes the
// sRGB curve.
float Linear(float c) { return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); }
float Luminance(const glm::vec3& c) {
  const glm::vec3 k = glm::clamp(c, glm::vec3(0), glm::vec3(1));
  return 0.2126f * Linear(k.r) + 0.7152f * Linear(k.g) + 0.0722f * Linear(k.b);
}

// An image's colour as painted: its tint times its texture's mean, with the mean's coverage as alpha.
glm::vec4 PaintedColour(const UiItem& item) {
  if (!item.texture || item.texture->rgba.empty()) return item.color;
  glm::dvec4 sum(0);
  const auto& px = item.texture->rgba;
  const size_t n = px.size() / 4;
  for (size_t i = 0; i < n; ++i) {
    const double a = px[i * 4 + 3] / 255.0;
    sum += glm::dvec4(px[i * 4] / 255.0 * a, px[i * 4 + 1] / 255.0 * a, px[i * 4 + 2] / 255.0 * a, a);
  }
  const glm::dvec4 mean = sum / static_cast<double>(n);
  // Dividing by the mean alpha undoes the weighting, so clear texels do not darken the colour:
  // half opaque red, half clear gives pure red at alpha 0.5.
  const glm::vec3 rgb = mean.a > 0 ? glm::vec3(glm::dvec3(mean) / mean.a) : glm::vec3(0);
  return glm::vec4(rgb, static_cast<float>(mean.a)) * item.color;
}

bool Contains(const PixelRect& r, glm::vec2 p) { return p.x >= r.x && p.y >= r.y && p.x <= r.x + r.width && p.y <= r.y + r.height; }

}  // namespace

float ContrastRatio(const glm::vec3& a, const glm::vec3& b) {
  const float la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

glm::vec4 OutlineFor(const glm::vec4& text) {
  // At luminance 0.18 black and white contrast about equally (0.23 / 0.05 and 1.05 / 0.23, both
  // near 4.6), so the choice flips there.
  return Luminance(glm::vec3(text)) > 0.18f ? glm::vec4(0.1f, 0.06f, 0.1f, text.a * 0.9f)
                                            : glm::vec4(1, 1, 1, text.a * 0.9f);
}

std::vector<std::optional<glm::vec3>> TextBackdrops(const std::vector<UiItem>& items) {
  std::vector<std::optional<glm::vec3>> out(items.size());
  for (size_t i = 0; i < items.size(); ++i) {
    if (items[i].kind != UiItem::Kind::Text) continue;
    const PixelRect& r = items[i].rect;
    const glm::vec2 centre(r.x + r.width * 0.5f, r.y + r.height * 0.5f);
    std::optional<glm::vec3> behind;
    for (size_t j = 0; j < i; ++j) {
      const UiItem& image = items[j];
      if (image.kind != UiItem::Kind::Image || image.radial || !Contains(image.rect, centre)) continue;
      const glm::vec4 c = PaintedColour(image);
      // A nearly opaque image replaces whatever was under it, while a fainter one only tints a
      // known colour. With no such base the result stays nullopt.
      if (c.a >= 0.95f) behind = glm::vec3(c);
      else if (behind) behind = glm::mix(*behind, glm::vec3(c), c.a);
    }
    out[i] = behind;
  }
  return out;
}

}  // namespace desktop
