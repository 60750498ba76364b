// GameData's keys and the cash formatter.
#include "game/core/game_data.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "game/core/stored_value.h"
#include "game/economy/ui_update.h"  // UIUpdate::newValue, the counters' shared target
#include "monetization/hub/ads_manager.h"
#include "platform/engine/number_text.h"

namespace game {
namespace {

const StoredInt kLevelNo{"LevelNo", 0};
const StoredInt kVisibleLevelId{"VisibleLevelId", 0};
const StoredInt kCoins{"Coins", 0};
const StoredInt kSoundVolume{"SoundVolume", 1};
const StoredInt kVibration{"Vibration", 1};
// Also written by the package's stored flags; only read by the game.
const StoredInt kRemoveAds{"RemoveAds", 0};
// Also the rating prompt's one-time flag.
const StoredInt kIsRated{"IsRated", 0};
const StoredInt kScore{"Score", 0};
const StoredInt kPP{"PP", 0};
const StoredString kLevelDificulty{"LvlDif", ""};

// "{0:0.#}": at most one decimal, rounded, no trailing zero.
std::string OneDecimal(double q) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.1f", q);
  std::string s(buf);
  if (s.size() >= 2 && s.compare(s.size() - 2, 2, ".0") == 0) s.resize(s.size() - 2);
  if (s == "-0") s = "0";
  return s;
}

}  // namespace

int GameData::LevelNo() { return kLevelNo.Get(); }
void GameData::SetLevelNo(int v) { kLevelNo.Set(v); }
int GameData::VisibleLevelId() { return kVisibleLevelId.Get(); }
void GameData::SetVisibleLevelId(int v) { kVisibleLevelId.Set(v); }

int GameData::Coins() { return kCoins.Get(); }
void GameData::SetCoins(int v) {
  kCoins.Set(std::max(v, 0));
  UIUpdate::newValue = kCoins.Get();
}

int GameData::SoundVolume() { return kSoundVolume.Get(); }
void GameData::SetSoundVolume(int v) { kSoundVolume.Set(v); }
int GameData::Vibration() { return kVibration.Get(); }
void GameData::SetVibration(int v) { kVibration.Set(v); }
int GameData::RemoveAds() { return kRemoveAds.Get(); }
void GameData::SetRemoveAds(int v) { kRemoveAds.Set(v); }
int GameData::IsRated() { return kIsRated.Get(); }
void GameData::SetIsRated(int v) { kIsRated.Set(v); }
int GameData::Score() { return kScore.Get(); }
void GameData::SetScore(int v) { kScore.Set(v); }
int GameData::PP() { return kPP.Get(); }
void GameData::SetPP(int v) { kPP.Set(v); }
std::string GameData::LevelDificulty() { return kLevelDificulty.Get(); }
void GameData::SetLevelDificulty(std::string_view v) { kLevelDificulty.Set(v); }

void GameData::CheckRemoteValues() {
  // Once set, the difficulty string never changes again on this device.
  if (!LevelDificulty().empty()) return;
  // An empty remote string is stored as it is, so the next load tries again.
  SetLevelDificulty(monetization::AdsManager::RemoteSettings().LvlDif);
}

std::string GameData::Sortrn(float value) {
  const double v = value;
  if (v >= 1e9) return OneDecimal(v / 1e9) + "B";
  if (v >= 1e6) return OneDecimal(v / 1e6) + "M";
  if (v >= 1e3) return OneDecimal(v / 1e3) + "K";
  return engine::ShortestFixedText(value);
}

}  // namespace game
