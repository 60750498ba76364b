// Saturating addition to the stored balance.
#include "game/rewards/reward_cash.h"

#include <algorithm>
#include <limits>

#include "game/core/game_data.h"

namespace game {

void PayRewardCash(long long amount) {
  const long long sum = static_cast<long long>(GameData::Coins()) + amount;
  GameData::SetCoins(static_cast<int>(std::clamp<long long>(sum, 0, std::numeric_limits<int>::max())));
}

}  // namespace game
