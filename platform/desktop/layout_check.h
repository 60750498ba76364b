// Reading a painted screen the way a player would: the colour behind each text (for the painter's
// outline and for contrast), text sizes in the UI font, and a check of one screen's lay-out: no two
// visible buttons overlapping, no button or text cut off by the screen's edge, every text inside
// its rect (and its button), and every text on a solid background at a contrast of at least 4.5:1
// (texts over the 3D view are outlined by the painter instead). The overlays' panels are checked the same way.
#pragma once
#include <glm/glm.hpp>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/desktop/ui_view.h"

struct ImFont;
struct ImFontAtlas;

namespace desktop {

class Overlay;

// The UI's font: the painter draws with it and the check measures with it.
inline constexpr const char* kUiFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// WCAG contrast ratio of two opaque colours (1 .. 21).
float ContrastRatio(const glm::vec3& a, const glm::vec3& b);

// For each item (same order): for a text, the opaque colour painted behind its centre before it,
// or nothing when the 3D view shows through there (the background varies); nothing for images.
std::vector<std::optional<glm::vec3>> TextBackdrops(const std::vector<UiItem>& items);

// The outline colour for a text drawn over a varying background: dark behind light text, light
// behind dark.
glm::vec4 OutlineFor(const glm::vec4& text);

// The overlays' look, shared by the painter and the check.
struct OverlayStyle {
  static float FontPixels(float screen_height) { return screen_height * 0.022f; }
  static constexpr glm::vec4 kButton{0.72f, 0.16f, 0.42f, 1.0f};  // white labels at 5:1 and more
  static constexpr glm::vec4 kLabel{1, 1, 1, 1};
  static constexpr glm::vec4 kPanel{0.98f, 0.98f, 0.98f, 1};
  static constexpr glm::vec4 kPanelText{0.08f, 0.08f, 0.08f, 1};
};

// Text sizes in the UI's bold font (the painter's, without a GPU).
class TextMeasure {
 public:
  static std::unique_ptr<TextMeasure> Create();
  ~TextMeasure();
  // Width of the widest line and the lines' count.
  glm::vec2 Size(std::string_view text, float pixels) const;
  // The largest size up to `pixels` at which the text's widest line fits `width`.
  float FittingPixels(std::string_view text, float pixels, float width) const;

 private:
  TextMeasure() = default;
  ImFontAtlas* atlas_ = nullptr;
  ImFont* font_ = nullptr;
};

// The problems of the screen now shown (UI items of the engine's last frame, the overlay's panels),
// each one line naming the objects; empty when the lay-out is sound.
std::vector<std::string> CheckLayout(engine::Engine& engine, const std::vector<UiItem>& items, const Overlay& overlay,
                                     const TextMeasure& measure);

}  // namespace desktop
