// The sound table lookups, the re-trigger guard and the level flow's calls by name.
#include "game/presentation/sound_manager.h"

#include <string>

#include "game/core/game_data.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"

namespace game {
namespace {

// How long a row stays silent after it played.
constexpr float kGuardSeconds = 0.1f;

// The level flow names its sounds in text; unknown names are a content or code mistake.
std::optional<SoundType> ByName(std::string_view name) {
  const std::optional<SoundType> type = SoundTypeFromName(name);
  if (!type) engine::LogWarning("sound", "no sound type \"" + std::string(name) + "\"");
  return type;
}

}  // namespace

SoundManager* SoundManager::Instance() { return instance_.Get(); }

void SoundManager::PlayNamed(std::string_view sound, float vol) {
  SoundManager* m = Instance();
  if (!m) return;
  if (const std::optional<SoundType> type = ByName(sound)) m->PlayOnShot(*type, vol);
}

void SoundManager::PlayMusicNamed(std::string_view sound, float vol) {
  SoundManager* m = Instance();
  if (!m) return;
  if (const std::optional<SoundType> type = ByName(sound)) m->PlayBG(*type, vol);
}

void SoundManager::StopMusic() {
  if (SoundManager* m = Instance()) m->StopBG();
}

void SoundManager::Awake() {
  if (instance_ && instance_.Get() != this) {
    GetEngine().Destroy(Owner());
    return;
  }
  instance_ = this;
  GetEngine().DontDestroyOnLoad(Owner());
}

void SoundManager::OnDisable() {
  // The guards' timers end with the object; left closed, their rows would never play again.
  for (SoundClass& row : soundData) row.canSound = true;
}

void SoundManager::OnDestroy() {
  if (instance_.Get() != this) return;
  instance_ = nullptr;
}

void SoundManager::PlayOnShot(SoundType type, float vol) {
  for (size_t i = 0; i < soundData.size(); ++i) {
    SoundClass& row = soundData[i];
    if (row.Type != type || !row.canSound) continue;
    // A row without clips has nothing to play and keeps its guard open.
    if (row.clip.empty() || !OneShotSound) return;
    const int pick = GetEngine().GetRandom().Range(0, static_cast<int>(row.clip.size()));
    OneShotSound->PlayOneShot(row.clip[static_cast<size_t>(pick)], static_cast<float>(GameData::SoundVolume()) * vol);
    row.canSound = false;
    // By index: the routine ends with this component, and with it the table.
    StartRoutine(Delay([this, i] { soundData[i].canSound = true; }, kGuardSeconds));
    return;
  }
}

void SoundManager::PlayBG(SoundType type, float vol) {
  for (SoundClass& row : soundData) {
    if (row.Type != type) continue;
    if (row.clip.empty() || !BgSound) return;
    const int pick = GetEngine().GetRandom().Range(0, static_cast<int>(row.clip.size()));
    const engine::AudioClipRef& chosen = row.clip[static_cast<size_t>(pick)];
    if (chosen.Name() != BgSound->clip.Name()) BgSound->clip = chosen;
    BgSound->SetVolume(static_cast<float>(GameData::SoundVolume()) * vol);
    BgSound->loop = true;
    BgSound->Play();
    return;
  }
}

void SoundManager::StopBG() {
  if (BgSound && BgSound->IsPlaying()) BgSound->Stop();
}

engine::Routine SoundManager::Delay(std::function<void()> Callback, float t) {
  co_await engine::Seconds{t};
  if (Callback) Callback();
}

const std::vector<std::pair<std::string, int>>& SoundTypeNames() {
  static const std::vector<std::pair<std::string, int>> names{
      {"OnClick", 0},       {"BG", 1},          {"PickGoodObj", 2}, {"PickBadObj", 3},   {"Complete", 4},
      {"Fail", 5},          {"CoinAddition", 6}, {"CashPickup", 7},  {"ButtonClick", 8},  {"GiftOpen", 9},
      {"KeyPick", 10},      {"poof", 11},        {"CashMove", 12},   {"levelComplete", 13}, {"machinePick", 14},
      {"toppingPick", 15},  {"Hit", 16},         {"OnReaction", 17}, {"liquid", 18},      {"distribution", 19}};
  return names;
}

std::optional<SoundType> SoundTypeFromName(std::string_view name) {
  for (const auto& [n, v] : SoundTypeNames())
    if (n == name) return static_cast<SoundType>(v);
  return std::nullopt;
}

}  // namespace game
