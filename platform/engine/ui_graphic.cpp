// Graphic colour and hit tests; image fill.
#include "platform/engine/ui_graphic.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/game_object.h"
#include "platform/engine/ui_canvas.h"

namespace engine {

// Works out the colour and screen area a graphic is drawn with, combining its own settings with
// the button tint, group alpha and layout. Fill amounts are clamped on both write and read, with
// NaN counting as 0.
RectTransform* Graphic::Rect() const { return Owner().GetComponent<RectTransform>(); }

glm::vec4 Graphic::DrawColor() const {
  glm::vec4 c = color * tint_;
  c.a *= EffectiveGroupState(Owner()).alpha;
  return c;
}

float Image::FillAmount() const { return std::isnan(fill_amount_) ? 0.0f : std::clamp(fill_amount_, 0.0f, 1.0f); }

void Image::SetFillAmount(float amount) { fill_amount_ = std::isnan(amount) ? 0.0f : std::clamp(amount, 0.0f, 1.0f); }

UiRect Image::FilledScreenRect() const {
  RectTransform* rt = Rect();
  if (!rt) return {};
  UiRect r = rt->ScreenRect();
  if (image_type != ImageType::Filled) return r;
  const float f = FillAmount();
  if (fill_method == FillMethod::Horizontal) {
    // Origin 1 holds the max edge still: a quarter fill of x 100 to 300 leaves 250 to 300,
    // otherwise 100 to 150.
    if (fill_origin == 1) r.min.x = r.max.x - r.Width() * f;
    else r.max.x = r.min.x + r.Width() * f;
  } else if (fill_method == FillMethod::Vertical) {
    if (fill_origin == 1) r.min.y = r.max.y - r.Height() * f;
    else r.max.y = r.min.y + r.Height() * f;
  }
  return r;
}

}  // namespace engine
