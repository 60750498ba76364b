// Payment of a reward into the stored cash balance (GameData::Coins), saturating at the largest
// 32-bit amount instead of wrapping. Every reward of this subsystem pays through here.
#pragma once

namespace game {

void PayRewardCash(long long amount);

}  // namespace game
