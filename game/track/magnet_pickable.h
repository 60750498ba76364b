// Magnet_Pickable: the rewarded magnet on the track. The first "Player" contact asks the ad
// countdown for a rewarded video ("GamePlay_Magnet") and switches the pickup's collider off at
// once; only a granted reward shows the runner's magnet and hides the track magnet. Without the
// reward it stays visible and untouchable. Relies on the ad countdown and the runner.
#pragma once
#include "platform/engine/component.h"
#include "platform/engine/object.h"

namespace engine {
class Collider;
class GameObject;
}  // namespace engine

namespace game {

class Magnet_Pickable final : public engine::Component {
 public:
  static constexpr const char* kPlacement = "GamePlay_Magnet";

  // Editor fields.
  engine::Ref<engine::GameObject> MagnetObj;
  engine::Ref<engine::Collider> col;  // this object's collider when content leaves it unset

  // The reward action: the runner's magnet on, the track magnet hidden.
  void OnReward();

  void Awake() override;
  void OnTriggerEnter(engine::Collider& other) override;

 private:
  bool requested_ = false;
};

}  // namespace game
