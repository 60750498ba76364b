// HeightAdjust: pulls a virtual camera back along its view on narrow (tall) screens so the track
// fits: once, when first enabled, its offset extension becomes the authored offset plus
// (0, 0, clamp(w / h x 6.6666665 - 5, -3, 0)). 9:16 steps back 1.25, 9:20 by 2, 3:4 or wider not
// at all. Relies on the rig's CameraOffset on the same object; without one nothing moves.
#pragma once
#include <glm/glm.hpp>

#include "platform/engine/component.h"
#include "platform/engine/object.h"

namespace rig {
class CameraOffset;
}

namespace game {

class HeightAdjust final : public engine::Component {
 public:
  // The screen-shape correction and the extension's offset as authored, once applied.
  const glm::vec3& Offset() const { return Offset_; }
  const glm::vec3& init() const { return init_; }

  void OnEnable() override;

 private:
  engine::Ref<rig::CameraOffset> cam_;
  glm::vec3 Offset_{0};
  glm::vec3 init_{0};
  bool enabled_once_ = false;
};

}  // namespace game
