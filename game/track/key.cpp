// The key pickup.
#include "game/track/key.h"

#include <glm/gtc/quaternion.hpp>

#include "game/core/game_manager.h"
#include "game/presentation/sound_manager.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/physics.h"
#include "platform/engine/transform.h"

namespace game {

// Turns the first "Player" contact into a key instance under the game screen, a sound and a hidden
// pickup. The object's own active flag doubles as the "taken" mark, so no separate state is kept.
void Key::OnTriggerEnter(engine::Collider& other) {
  if (other.Owner().CompareTag("Player")) Take();
}

void Key::Take() {
  if (!Owner().ActiveSelf()) return;  // a second donut in the same physics step
  if (GameManager* gm = GameManager::Instance(); gm && gm->Key && gm->GamePlayScreen) {
    engine::Transform& screen = gm->GamePlayScreen->Xform();
    if (engine::GameObject* made = GetEngine().Instantiate(gm->Key.path, &screen)) {
      made->Xform().SetPosition(screen.Position());
      // The quaternion takes w first, so this is no rotation, in place of whatever the new
      // instance had.
      made->Xform().SetRotation(glm::quat(1, 0, 0, 0));
    }
  }
  if (SoundManager* sound = SoundManager::Instance()) sound->PlayOnShot(SoundType::KeyPick, 1);
  Owner().SetActive(false);
}

}  // namespace game
