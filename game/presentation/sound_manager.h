// SoundManager: one-shot sounds and the looping background track by SoundType. Each table row has
// alternative clips (one picked at random) and a 0.1 s re-trigger guard, so a burst of identical
// requests in one frame plays once per row; volume is the caller's factor times the stored sound
// switch. A single instance kept across scene loads (a duplicate destroys itself); the level flow
// names its sounds in text (PlayNamed). Relies on the engine's AudioSource. Main thread only.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/engine/audio.h"
#include "platform/engine/component.h"
#include "platform/engine/object.h"

namespace engine {
class ComponentRegistry;
}

namespace game {

enum class SoundType : int32_t {
  OnClick = 0,
  BG = 1,
  PickGoodObj = 2,
  PickBadObj = 3,
  Complete = 4,
  Fail = 5,
  CoinAddition = 6,
  CashPickup = 7,
  ButtonClick = 8,
  GiftOpen = 9,
  KeyPick = 10,
  poof = 11,
  CashMove = 12,
  levelComplete = 13,
  machinePick = 14,
  toppingPick = 15,
  Hit = 16,
  OnReaction = 17,
  liquid = 18,
  distribution = 19,
};

// One table row.
struct SoundClass {
  SoundType Type = SoundType::OnClick;
  std::vector<engine::AudioClipRef> clip;  // alternatives
  bool canSound = true;                    // false for 0.1 s after the row played
};

class SoundManager final : public engine::Component {
 public:
  std::vector<SoundClass> soundData;
  engine::Ref<engine::AudioSource> OneShotSound;
  engine::Ref<engine::AudioSource> BgSound;

  // The registered instance, or null.
  static SoundManager* Instance();

  // Plays one clip of the first row of `type` whose guard is open, at SoundVolume x vol.
  void PlayOnShot(SoundType type, float vol);
  // Starts the first row of `type` looping on BgSound (the guard does not apply).
  void PlayBG(SoundType type, float vol);
  // Stops the background track if it plays.
  void StopBG();

  // The same on the instance, with the type by member name ("BG", "levelComplete", "Fail"), as the
  // level flow calls them: nothing while there is no instance, and an unknown name is logged.
  static void PlayNamed(std::string_view sound, float vol);
  static void PlayMusicNamed(std::string_view sound, float vol);
  static void StopMusic();

  // A routine for the caller to start: waits t seconds of scaled time, then calls Callback once.
  static engine::Routine Delay(std::function<void()> Callback, float t);

  void Awake() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  static inline engine::Ref<SoundManager> instance_;
};

// Member names in declaration order, for content and for callers that name a sound in text.
const std::vector<std::pair<std::string, int>>& SoundTypeNames();
std::optional<SoundType> SoundTypeFromName(std::string_view name);

}  // namespace game
