// MachineActivator: a machine slot on the track holding alternative machines (good, bad and an
// optional mixed one). When the slot is made, and on _Reset, the current level's difficulty picks
// the one to show: easy levels the good machine (or now and then the mixed one), hard levels the
// bad one (or the mixed one). Relies on the level flow for the difficulty (0 without a level) and
// on the engine's seeded random numbers. Any variant may be absent.
#pragma once
#include "platform/engine/component.h"
#include "platform/engine/object.h"

namespace engine {
class GameObject;
}

namespace game {

class MachineActivator final : public engine::Component {
 public:
  // Editor fields, in declaration order.
  engine::Ref<engine::GameObject> GoodVariant;
  engine::Ref<engine::GameObject> BadVariant;
  engine::Ref<engine::GameObject> MixVariant;
  bool haveMix = false;
  int difficultyFactor = 0;  // lowers the difficulty from which the bad side is chosen

  // Makes the choice again.
  void _Reset();
  // The current level's difficulty; 0 without a level flow or level.
  static int CurrentDifficulty();

  void Awake() override;
};

}  // namespace game
