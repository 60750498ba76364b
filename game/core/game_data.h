// GameData: the game's progress and settings in the stored settings (level counters, cash, sound
// and vibration switches, difficulty string, two unused slots) and the cash formatter Sortrn.
// Every property reads or writes one key at each call (stored_value.h); nothing is cached and no
// save is forced. It is a component only so that a scene can hold one; it has no instance state.
// Relies on the ad hub's remote settings record (the difficulty string) and on the cash counters'
// shared target (game/economy/ui_update.h).
#pragma once
#include <string>
#include <string_view>

#include "platform/engine/component.h"

namespace game {

class GameData final : public engine::Component {
 public:
  // Index of the current level in the catalogue; may drift past its end (the level flow clamps it).
  static int LevelNo();
  static void SetLevelNo(int v);
  // Levels completed; the level shown and reported is this + 1.
  static int VisibleLevelId();
  static void SetVisibleLevelId(int v);
  // Cash balance. The setter stores max(v, 0) and sends the stored value to the cash counters.
  static int Coins();
  static void SetCoins(int v);
  static int SoundVolume();  // 1 on, 0 off
  static void SetSoundVolume(int v);
  static int Vibration();    // 1 on, 0 off
  static void SetVibration(int v);
  static int RemoveAds();
  static void SetRemoveAds(int v);
  static int IsRated();
  static void SetIsRated(int v);
  static int Score();
  static void SetScore(int v);
  static int PP();
  static void SetPP(int v);
  // One decimal digit per level; empty while no difficulty string has been received.
  static std::string LevelDificulty();
  static void SetLevelDificulty(std::string_view v);

  // Once per game-scene load: copies the remote LvlDif into the store while the stored one is empty.
  static void CheckRemoteValues();

  // Short form of a cash amount: 1500 -> "1.5K", 2000000 -> "2M", 999 -> "999". The suffix is chosen
  // before rounding, so 999999 -> "1000K".
  static std::string Sortrn(float value);
};

}  // namespace game
