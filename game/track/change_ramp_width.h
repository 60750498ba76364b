// ChangeRampWidth: a zone where the ramp splits. The first donut of the line to enter picks the
// side the runner is on and narrows the runner's lateral range to that lane; the full width comes
// back once the last donut has left. A donut is counted by identity from its entry until it
// leaves, leaves the line (loses the "Player" tag), or its collider goes away, so a donut knocked
// off inside the zone cannot hold the lane narrow for the rest of the level. Relies on the runner.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/object.h"

namespace engine {
class Collider;
}

namespace game {

class ChangeRampWidth final : public engine::Component {
 public:
  enum class PathSide_Enum : int32_t { Mid = 0, Left = 1, Right = 2 };

  static constexpr float kLaneInner = 0.5f;  // lane bounds, from the road's centre line
  static constexpr float kLaneOuter = 1.5f;

  // Overwritten at each entry.
  float minValue = -1.8f;
  float MaxValue = 1.8f;

  PathSide_Enum RampSide() const { return RampSide_; }
  // Donuts of the line inside the zone.
  int32_t Count() const { return static_cast<int32_t>(inside_.size()); }

  void Awake() override;
  void FixedUpdate() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;

 private:
  // Drops donuts that no longer count; restores the width when that empties the zone.
  void Prune();
  void RestoreIfEmpty();

  PathSide_Enum RampSide_ = PathSide_Enum::Mid;
  std::vector<engine::Ref<engine::Collider>> inside_;
};

}  // namespace game
