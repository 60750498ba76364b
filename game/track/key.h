// Key: a key pickup on the track. A "Player" donut takes it: the level flow's key template is
// placed on the game screen (it flies to the key bar and counts itself), a sound plays and the
// pickup hides. Relies on the level flow's Key template and GamePlayScreen; skipped without them.
#pragma once
#include "platform/engine/component.h"

namespace engine {
class Collider;
}

namespace game {

class Key final : public engine::Component {
 public:
  // The contact's effect.
  void Take();

  void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace game
