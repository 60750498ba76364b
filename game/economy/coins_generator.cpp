// Filling the coin pool and launching a burst.
#include "game/economy/coins_generator.h"

#include "game/presentation/sound_manager.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"

namespace game {
namespace {

// Reuses a fixed set of coin objects. OnEnable fills the slots once, Generate settles the target
// and count, and Burst takes one hidden coin after another and passes it to MoveCoins::Move. Being
// inactive marks a coin as free: Burst claims one by activating it, and the coin gives itself back
// by deactivating at the end of its flight.
constexpr float kCashMoveVolume = 0.2f;

}  // namespace

void CoinsGenerator::OnEnable() {
  if (filled_) return;
  filled_ = true;
  for (engine::Ref<MoveCoins>& slot : PollingArray) {
    engine::GameObject* made = GetEngine().Instantiate(coin1.path, &Xform());
    if (!made) continue;  // logged by the engine
    slot = made->GetComponent<MoveCoins>();
    if (!slot) engine::LogError("economy", coin1.path + " has no MoveCoins");
    made->SetActive(false);
  }
}

void CoinsGenerator::Generate(engine::GameObject* temp, int32_t Coins) {
  engine::Ref<engine::GameObject> to = temp ? engine::Ref<engine::GameObject>(temp) : endingPosition;
  // The count is a member that a running Burst reads at each step, so a call made during a burst
  // changes that burst too.
  if (Coins != -1) totalNumOfCoins = Coins;
  StartRoutine(Burst(to));
}

engine::Routine CoinsGenerator::Burst(engine::Ref<engine::GameObject> to) {
  co_await engine::Seconds{InitDelay};
  if (SoundManager* sound = SoundManager::Instance()) sound->PlayOnShot(SoundType::CashMove, kCashMoveVolume);
  for (int32_t i = 0; i < totalNumOfCoins; ++i) {
    co_await engine::Seconds{waitInGenerate};
    tempCoins = nullptr;
    for (const engine::Ref<MoveCoins>& coin : PollingArray)
      if (coin && !coin->Owner().ActiveSelf()) {
        tempCoins = coin;
        break;
      }
    if (!tempCoins) co_return;
    MoveCoins& coin = *tempCoins;
    // Active before Move, which starts the flight as a routine of the coin itself.
    coin.Owner().SetActive(true);
    if (to) coin.target = to;
    engine::Random& random = GetEngine().GetRandom();
    const float rx = random.Range(-randomDifference, randomDifference);
    const float ry = random.Range(-randomDifference, randomDifference);
    coin.Move(glm::vec3(rx, ry, 0));
  }
}

}  // namespace game
