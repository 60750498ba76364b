// The calls the game core makes into the parts of the game and package that depend on it: the
// runner and its touch field, the donut line, the key bar, sound, ads, the rating prompt and the
// remote settings. Each is an optional function; while it is unset the call does
// nothing (or gives the neutral answer written beside it), so the level flow runs on its own.
// Each of those parts sets its hooks once at start-up. Main thread only; tests set and reset them.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class GameObject;
}

namespace game {

struct FlowHooks {
  // Remote settings record "AdsSettings": its LvlDif text. Unset or nullopt: no record yet.
  std::function<std::optional<std::string>()> remote_level_difficulty;

  // Runner (PlayerMovement); set by game/runner's InstallRunnerFlowHooks.
  std::function<void()> runner_reset;        // stopped at the current level's start
  std::function<void()> runner_start_move;   // OnStartMove: moving, moving camera on
  std::function<void()> runner_reset_again;  // revive: 20 units back, line untouchable for 2 s
  std::function<void()> runner_stop_on_fail; // TempStop set, the line's main donut collider off
  // Touch field (FixedTouchField.Pressed, set with the runner's hooks). Unset: a finger (the
  // engine's primary pointer) is down while the touch-field holder is active.
  std::function<bool()> touch_field_pressed;
  // Donut line: the main donut takes its rolled look (DonutReference.SetDoughToRoll).
  std::function<void()> set_dough_to_roll;
  // Key bar (KeyBar.keys): the key icons of the bar object. Unset: no icons.
  std::function<std::vector<engine::GameObject*>(engine::GameObject& key_bar)> key_bar_icons;

  // Sound, by SoundType member name ("BG", "levelComplete", "Fail").
  std::function<void(std::string_view sound, float volume)> play_sound;       // PlayOnShot
  std::function<void(std::string_view sound, float volume)> play_music;       // PlayBG
  std::function<void()> stop_music_if_playing;

  // Ads: the hub's banner; the ad-pacing countdown wrapper's interstitial by placement.
  std::function<void()> show_banner;
  std::function<void(std::string_view placement)> show_interstitial;
  // Rating prompt (FakeRating.ShowFakeRatingPanel).
  std::function<void()> show_rating_panel;
};

// The hooks in effect.
FlowHooks& Hooks();
// Back to all unset (tests).
void ResetHooks();

// The touch field's started flag (FixedTouchField.Flag): set at the first touch of a level, cleared
// at level set-up. Kept here so the level flow needs no runner header; the touch field reads it as
// FixedTouchField::Flag().
bool TouchFieldFlag();
void SetTouchFieldFlag(bool on);

}  // namespace game
