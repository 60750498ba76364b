// MultiEnv: the sky of a level. Set(index) builds a 128 x 2 ramp of the chosen gradient for the sky
// material's "_RampTex" and sets the scene's fog colour to the gradient's middle. Relies on the
// engine's materials and render settings (material.h, texture.h). An index out of range (or
// negative) uses the last sky; a new texture is built on every call.
#pragma once
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/gradient.h"
#include "platform/engine/material.h"

namespace game {

class MultiEnv final : public engine::Component {
 public:
  engine::MaterialRef SkyMat;
  std::vector<engine::Gradient> skys;

  void Set(int index);
};

}  // namespace game
