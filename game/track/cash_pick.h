// CashPick: cash lying on the track. A "Player" donut collects it: the stored cash grows by value,
// a burst, a sound and one coin flying from the pickup's screen point to the cash counter, and the
// pickup hides. The runner's magnet ("Magnet" trigger) pulls it to where the runner was at that
// moment (at its own height), through the line. Relies on the level flow (coin generator, camera) and the presentation
// managers; each is skipped when absent.
#pragma once
#include <cstdint>

#include "platform/engine/component.h"
#include "platform/tween.h"

namespace engine {
class Collider;
}

namespace game {

class CashPick final : public engine::Component {
 public:
  static constexpr float kSoundVolume = 0.5f;
  static constexpr float kPullSeconds = 0.5f;

  // Editor field.
  int32_t value = 20;

  // A "Player" contact.
  void Collect();
  // A "Magnet" contact: flies to the runner's current place on the track (its own height kept).
  void PullToRunner();

  void OnTriggerEnter(engine::Collider& other) override;
  void OnDestroy() override;

 private:
  tween::Tween pull_;
};

}  // namespace game
