// OptmizeOnLowEnd: on the weakest devices (under 3 GB, by PerformanceHandler::RamInGB) gives the
// listed materials a simple diffuse shader and hides the listed decorative objects, once, when the
// component first starts. Elsewhere it does nothing. Shaders are names in this engine; the front
// end decides how a name is drawn.
#pragma once
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/material.h"
#include "platform/engine/object.h"

namespace engine {
class GameObject;
}

namespace game {

class OptmizeOnLowEnd final : public engine::Component {
 public:
  std::vector<engine::Ref<engine::GameObject>> objToDisable;
  std::vector<engine::MaterialRef> materials;
  // The shader the swap gave; empty until it runs.
  std::string lowEndShader;

  void Start() override;
};

// The built-in shader low-end materials switch to.
inline constexpr const char* kLowEndShaderName = "Legacy Shaders/Diffuse";
// Devices below this many gigabytes get the swap.
inline constexpr int kLowEndRamGB = 3;

}  // namespace game
