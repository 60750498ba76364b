// Cash pickups: payment, feedback and the magnet's pull.
#include "game/track/cash_pick.h"

#include <algorithm>
#include <cstdint>

#include "game/core/game_data.h"
#include "game/core/game_manager.h"
#include "game/economy/coins_generator.h"
#include "game/economy/flow_camera.h"
#include "game/presentation/particle_manager.h"
#include "game/presentation/sound_manager.h"
#include "game/runner/player_movement.h"
#include "platform/engine/camera.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/physics.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui_rect.h"

namespace game {

void CashPick::OnTriggerEnter(engine::Collider& other) {
  if (other.Owner().CompareTag("Player")) Collect();
  else if (other.Owner().CompareTag("Magnet")) PullToRunner();
}

void CashPick::Collect() {
  if (!Owner().ActiveSelf()) return;  // a second donut in the same physics step
  const glm::vec3 at = Xform().Position();
  // 64-bit sum: a huge balance saturates instead of wrapping negative.
  const int64_t sum = static_cast<int64_t>(GameData::Coins()) + value;
  GameData::SetCoins(static_cast<int>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX)));
  if (ParticleManager* particles = ParticleManager::Instance())
    particles->spawnParticles(ParticleType::PickMachine, at, glm::vec3(0));
  if (SoundManager* sound = SoundManager::Instance()) sound->PlayOnShot(SoundType::CashPickup, kSoundVolume);
  if (GameManager* gm = GameManager::Instance(); gm && gm->CashOnCanvas) {
    if (engine::Camera* cam = FlowCamera(GetEngine())) {
      const glm::vec3 screen = cam->WorldToScreenPoint(at);
      // A generator never laid out yet would snap back to its anchor at its first layout.
      if (auto* rect = gm->CashOnCanvas->GetComponent<engine::RectTransform>()) rect->Refresh();
      gm->CashOnCanvas->Xform().SetPosition(glm::vec3(screen.x, screen.y, 0));
    }
    if (auto* coins = gm->CashOnCanvas->GetComponent<CoinsGenerator>()) coins->Generate(nullptr, 1);
  }
  pull_.Kill();
  Owner().SetActive(false);
}

void CashPick::PullToRunner() {
  PlayerMovement* runner = CurrentRunner();
  if (!runner || pull_.IsActive()) return;
  // Along the track, at the pickup's own height: the runner rides above the donuts' triggers, so
  // cash pulled up to its height would pass over the line uncollected.
  const glm::vec3 target = runner->Xform().Position();
  pull_ = tween::MoveTo(Xform(), {target.x, Xform().Position().y, target.z}, kPullSeconds);
}

void CashPick::OnDestroy() { pull_.Kill(); }

}  // namespace game
