// Material-colour and UI shortcuts of the tween facility: renderer and material colours, image fill
// and colour, canvas-group and graphic alpha, anchored positions. Each UI tween is bound to its
// component. Relies on tween_core.h, material.h / render.h and the ui_* headers.
// Limits: the material version cannot tell when its material is freed (see tween.h).
#include <algorithm>
#include <string>

#include "platform/engine/material.h"
#include "platform/engine/render.h"
#include "platform/engine/ui_canvas.h"
#include "platform/engine/ui_graphic.h"
#include "platform/engine/ui_rect.h"
#include "platform/tween.h"
#include "platform/tween_core.h"

namespace tween {
namespace {

using detail::ValueCore;

// Common end of the shortcuts below. The callbacks hold bare pointers, so target is what ties the
// tween's life to the component; with a null target the core keeps its default target and nothing
// here ends the tween.
template <class T>
Tween Bound(std::function<T()> get, std::function<void(const T&)> set, const T& end, float duration,
            engine::Component* target) {
  auto core = detail::MakeCore<detail::ValueCore<T>>(std::move(get), std::move(set), end);
  core->duration = std::max(0.0f, duration);
  // The reference is to the component itself, with its owner beside it, so the binding is to this
  // one component and not just to the object carrying it.
  if (target) core->target = {engine::Ref<engine::EngineObject>(target), &target->Owner(), true};
  return detail::Make<Tween>(core);
}

// Writes a single coordinate in place, so tweens on x and y can run side by side on one rect.
Tween AnchorAxis(engine::RectTransform& rect, int axis, float end, float duration) {
  engine::RectTransform* r = &rect;
  return Bound<float>(
      [r, axis] { return r->anchored_position[axis]; }, [r, axis](const float& v) { r->anchored_position[axis] = v; },
      end, duration, &rect);
}

}  // namespace

// The material must outlive the tween, or the tween must be ended first, as both callbacks use its
// address. Each callback keeps its own copy of the property name.
Tween ColorTo(engine::Material& material, const glm::vec4& end, float duration, std::string property) {
  engine::Material* m = &material;
  return Bound<glm::vec4>(
      [m, property] { return m->GetColor(property); },
      [m, property](const glm::vec4& c) { m->SetColor(property, c); }, end, duration, nullptr);
}

Tween ColorTo(engine::MeshRenderer& renderer, const glm::vec4& end, float duration, std::string property) {
  engine::MeshRenderer* r = &renderer;
  // Asks the renderer for its instance material on every read and write, so no material address is
  // held between steps.
  return Bound<glm::vec4>(
      [r, property] { return r->InstanceMaterial().GetColor(property); },
      [r, property](const glm::vec4& c) { r->InstanceMaterial().SetColor(property, c); }, end, duration,
      &renderer);
}

// The end value is passed on as given, with no clamping here.
Tween FillTo(engine::Image& image, float end, float duration) {
  engine::Image* i = &image;
  return Bound<float>(
      [i] { return i->FillAmount(); }, [i](const float& v) { i->SetFillAmount(v); }, end, duration, &image);
}

// Writes all four channels. A FadeTo on the same graphic also writes alpha, so when both run the
// later write in each step wins.
Tween ColorTo(engine::Graphic& graphic, const glm::vec4& end, float duration) {
  engine::Graphic* g = &graphic;
  return Bound<glm::vec4>(
      [g] { return g->color; }, [g](const glm::vec4& c) { g->color = c; }, end, duration, &graphic);
}

// Changes alpha alone and leaves red, green and blue to whatever else sets them.
Tween FadeTo(engine::Graphic& graphic, float alpha, float duration) {
  engine::Graphic* g = &graphic;
  return Bound<float>(
      [g] { return g->color.a; }, [g](const float& a) { g->color.a = a; }, alpha, duration, &graphic);
}

// Fades the group's own alpha; the colours of the graphics are not written.
Tween FadeTo(engine::CanvasGroup& group, float alpha, float duration) {
  engine::CanvasGroup* g = &group;
  return Bound<float>(
      [g] { return g->alpha; }, [g](const float& a) { g->alpha = a; }, alpha, duration, &group);
}

// Writes both coordinates at each step, so it overrides an AnchorPosX or AnchorPosY running on the
// same rect whenever it writes after them.
Tween AnchorPosTo(engine::RectTransform& rect, const glm::vec2& end, float duration) {
  engine::RectTransform* r = &rect;
  return Bound<glm::vec2>(
      [r] { return r->anchored_position; }, [r](const glm::vec2& p) { r->anchored_position = p; }, end, duration,
      &rect);
}

Tween AnchorPosX(engine::RectTransform& rect, float end, float duration) { return AnchorAxis(rect, 0, end, duration); }
Tween AnchorPosY(engine::RectTransform& rect, float end, float duration) { return AnchorAxis(rect, 1, end, duration); }

}  // namespace tween
