// The key icon's flight into the key bar.
#include "game/ui/move_to_wards.h"

#include <algorithm>

#include "game/core/game_manager.h"
#include "game/track/key_bar.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/transform.h"

namespace game {

// Runs a key's flight as one routine: bar shown, icon moved to its slot, then the key counted and
// the icon hidden. The manager is fetched again after the waits, since it may be gone by then.
void MoveToWards::Start() { StartRoutine(Fly()); }

engine::Routine MoveToWards::Fly() {
  GameManager* gm = GameManager::Instance();
  if (!gm) {
    engine::LogWarning("ui", Owner().Path() + ": a key with no level flow to count it");
    co_return;
  }
  const engine::Ref<engine::GameObject> bar = gm->m_Keybar;
  if (bar) bar->SetActive(true);
  co_await engine::Seconds{kShowBarSeconds};

  initPos = Xform().Position();
  targetPos = initPos;
  if (GameManager* now = GameManager::Instance(); now && bar)
    if (const KeyBar* keys = bar->GetComponent<KeyBar>()) {
      // Read before the count is raised: with 1 key held the icon flies to slot 1, and 5 held
      // clamps to slot 2.
      const size_t slot = static_cast<size_t>(std::clamp(now->Keys(), 0, 2));
      if (slot < keys->keys.size() && keys->keys[slot]) targetPos = keys->keys[slot]->Xform().Position();
    }
  float t = 0;
  while (t < duration) {
    t += GetEngine().GetTime().delta_time;
    // The last frame can overshoot, so the share is clamped: 1.03 becomes 1 and the icon lands
    // exactly on the target.
    Xform().SetPosition(glm::mix(initPos, targetPos, std::clamp(t / duration, 0.0f, 1.0f)));
    co_await engine::NextFrame{};
  }

  if (GameManager* now = GameManager::Instance()) now->SetKeys(now->Keys() + 1);
  if (KeyBar* keys = bar ? bar->GetComponent<KeyBar>() : nullptr) keys->HideWithDelay(kBarHideSeconds);
  Owner().SetActive(false);
}

}  // namespace game
