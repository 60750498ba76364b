// CoinsGenerator: bursts of coin icons that fly to the cash counter when cash is paid. Its pool is
// filled on its first enable with hidden copies of the coin template; a burst waits InitDelay,
// plays CashMove once, then every waitInGenerate seconds sends the first hidden coin from a random
// offset to the target. An exhausted pool ends the burst early; no object is made after the fill.
// Relies on MoveCoins for the flight and on the sound manager, when there is one.
#pragma once
#include <cstdint>
#include <vector>

#include "game/economy/move_coins.h"
#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/engine/template_ref.h"

namespace engine {
class GameObject;
}

namespace game {

class CoinsGenerator final : public engine::Component {
 public:
  engine::Ref<engine::GameObject> endingPosition;  // the default target (the cash counter)
  engine::Ref<engine::GameObject> ending2;         // unused
  engine::TemplateRef coin1;                       // the coin template (with a MoveCoins)
  float InitDelay = 0;
  float randomDifference = 5;  // half-width of the random start offset
  float waitInGenerate = 0.125f;
  int32_t totalNumOfCoins = 0;  // coins per burst
  // The pool; its length in content is the pool size (entries may be null there).
  std::vector<engine::Ref<MoveCoins>> PollingArray;

  // One burst toward temp (endingPosition when null). Coins -1 keeps totalNumOfCoins; any other
  // value replaces it for this and later bursts.
  void Generate(engine::GameObject* temp, int32_t Coins);

  void OnEnable() override;

 private:
  engine::Routine Burst(engine::Ref<engine::GameObject> to);

  engine::Ref<MoveCoins> tempCoins;
  bool filled_ = false;
};

}  // namespace game
