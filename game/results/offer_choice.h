// OfferChoice: on the level-complete screen, which multiplier the video offers. The sweeping needle's
// objects show on most levels; on every FixedEvery-th completed level the fixed multiplier's objects
// show instead. The level flow shows the screen before it advances the stored counters, so the
// completed level's number is the stored visible level id plus one, as during play. Only one video button is ever shown, so the two payouts keep their own once-per-showing
// guards. FixedEvery 0 or less: always the needle.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/object.h"

namespace engine {
class GameObject;
}

namespace game {

class OfferChoice final : public engine::Component {
 public:
  int32_t FixedEvery = 0;
  std::vector<engine::Ref<engine::GameObject>> Needle;  // the needle, its texts and its video button
  std::vector<engine::Ref<engine::GameObject>> Fixed;   // the fixed multiplier's text and video button

  // Whether the fixed multiplier is offered after completing the level numbered `level` (1 = first).
  bool FixedFor(int32_t level) const { return FixedEvery > 0 && level > 0 && level % FixedEvery == 0; }

  void OnEnable() override;
};

}  // namespace game
