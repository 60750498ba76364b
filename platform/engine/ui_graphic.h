// What draws on a canvas and can be hit by a pointer: the Graphic base (colour, raycast target)
// and Image (a sprite, with the filled kind used for bars and radial timers). A graphic needs a
// RectTransform on its object and a Canvas above it to be hit. Sprites are names or texture paths;
// drawing them is the front end's business, which reads DrawColor() and FilledScreenRect().
#pragma once
#include <glm/glm.hpp>
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/ui_rect.h"

namespace engine {

class ComponentRegistry;

class Graphic : public Component {
 public:
  glm::vec4 color{1};
  // Whether pointers stop at this graphic (an invisible, raycast-target image still catches them).
  bool raycast_target = true;

  // Null when the object has none.
  RectTransform* Rect() const;
  // The colour to draw with: color times the button tint, its alpha times the canvas groups'.
  glm::vec4 DrawColor() const;
  // Set by a button whose target this is; not content.
  void SetTint(const glm::vec4& tint) { tint_ = tint; }
  const glm::vec4& Tint() const { return tint_; }

 private:
  glm::vec4 tint_{1};
};

enum class ImageType { Simple, Sliced, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };

class Image final : public Graphic {
 public:
  std::string sprite;
  ImageType image_type = ImageType::Simple;  // not "type": content uses that key for the component name
  FillMethod fill_method = FillMethod::Horizontal;
  // Where the fill starts. Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top.
  // Radial360: 0 bottom, 1 right, 2 top, 3 left.
  int fill_origin = 0;
  bool fill_clockwise = true;
  bool preserve_aspect = false;

  // Share shown by a filled image, always within 0..1 (content values outside read clamped).
  float FillAmount() const;
  void SetFillAmount(float amount);
  // The part of the screen rect that is drawn: cut along the fill for horizontal and vertical
  // fills of a filled image, the whole rect otherwise (a radial fill cuts a wedge when drawn).
  UiRect FilledScreenRect() const;

 private:
  friend void RegisterUiComponents(ComponentRegistry& registry);
  float fill_amount_ = 1;
};

}  // namespace engine
