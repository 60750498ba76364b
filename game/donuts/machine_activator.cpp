// The choice of a slot's machine by level difficulty.
#include "game/donuts/machine_activator.h"

#include "game/core/game_manager.h"
#include "game/core/level_properties.h"
#include "game/core/shown.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"

namespace game {
// The fallback of 0 counts as an easy level as long as difficultyFactor is below 10.
int MachineActivator::CurrentDifficulty() {
  GameManager* flow = GameManager::Instance();
  LevelProperties* level = flow ? flow->CurrentLevel() : nullptr;
  return level ? level->difficulty : 0;
}

void MachineActivator::Awake() { _Reset(); }

void MachineActivator::_Reset() {
  // All three go first, so a repeated _Reset can't leave the previous choice standing beside the
  // new one.
  SetShown(GoodVariant, false);
  SetShown(BadVariant, false);
  SetShown(MixVariant, false);
  const int d = CurrentDifficulty();
  engine::Random& random = GetEngine().GetRandom();
  // With difficultyFactor 3 the limit is 7: difficulty 6 is still easy, 7 is already hard.
  if (d < 10 - difficultyFactor) {
    // A random number is drawn only with haveMix set. Set it only where MixVariant exists, or a
    // mixed draw leaves the slot empty.
    if (!haveMix) {
      SetShown(GoodVariant, true);
      SetShown(BadVariant, false);
    } else {
      // 2 chances in 9 of the mixed machine.
      SetShown(random.Range(1, 10) < 3 ? MixVariant : GoodVariant, true);
    }
  } else {
    if (!haveMix) {
      SetShown(BadVariant, true);
      SetShown(GoodVariant, false);
    } else {
      // 4 chances in 9 of the bad machine.
      SetShown(random.Range(1, 10) > 5 ? BadVariant : MixVariant, true);
    }
  }
}

}  // namespace game
