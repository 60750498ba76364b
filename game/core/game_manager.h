// GameManager: the level flow of the game scene and its single instance. At creation it sets up
// the level the stored counters point to (random level once the catalogue is passed, difficulty
// string applied, A/B value reported) and shows the main menu; the first touch starts the run;
// completion, failure, revive, retry and the automatic restart are its operations, each reported
// to analytics. Every way onward reloads the scene. Relies on game_data.h and level_properties.h,
// on the UI, material and animator components of the engine, and calls the scene's runner and
// line (CurrentRunner, CurrentLine), the touch field, the key bar, the sound manager and the
// package's banner, ad countdown and rating prompt directly; each is skipped while absent.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "game/core/level_properties.h"
#include "game/core/multi_env.h"
#include "platform/engine/camera.h"
#include "platform/engine/component.h"
#include "platform/engine/material.h"
#include "platform/engine/object.h"
#include "platform/engine/template_ref.h"
#include "platform/engine/ui_graphic.h"
#include "platform/engine/ui_rect.h"
#include "platform/engine/ui_text.h"

namespace engine {
class Animator;
class GameObject;
}  // namespace engine

namespace game {

// Development builds honour the test switch (CanTest); release builds ignore it.
#ifdef NDEBUG
inline constexpr bool kDevelopmentBuild = false;
#else
inline constexpr bool kDevelopmentBuild = true;
#endif

class GameManager final : public engine::Component {
 public:
  // Editor fields, in declaration order. References into the runner and the screens are plain
  // objects; the flow finds the runner's components through them (CurrentRunner).
  bool isLevelComplete = false;
  bool CanTest = false;
  int LevelID = 1;  // 1-based level forced while testing
  float Speed = 1;
  int Fps = 60;
  engine::Ref<engine::GameObject> Player;  // the runner
  bool isLevelfinished = false;
  bool canLvlFailed = false;
  int randomRewardAmount = 0;
  bool isRandomRewardAvailable = false;
  std::vector<engine::Ref<LevelProperties>> Levels;
  int TempTotalCash = 0;
  engine::Ref<engine::GameObject> CashOnCanvas;
  engine::Ref<engine::GameObject> MainMenuScreen;
  engine::Ref<engine::GameObject> GamePlayScreen;
  engine::Ref<engine::GameObject> LevelCompleteScreen;
  engine::Ref<engine::GameObject> TouchFeild;
  engine::TemplateRef Key;
  engine::Ref<engine::GameObject> Upgrading;
  engine::Ref<engine::GameObject> cakeUpgradeScreen;
  engine::Ref<engine::RectTransform> RandomgiftButton;
  engine::Ref<engine::Image> Splat;
  engine::Ref<engine::GameObject> LevelFailScreen;
  engine::Ref<engine::GameObject> m_Keybar;
  engine::MaterialRef roadTexture;
  engine::MaterialRef roadBoundMat;
  engine::Ref<engine::GameObject> ExitGate;
  engine::Ref<MultiEnv> multiEnv;
  engine::Ref<engine::GameObject> endingAnimation;
  engine::Ref<engine::GameObject> shopPanel;
  engine::Ref<engine::Camera> MainCamera;
  engine::Ref<engine::GameObject> customerEnding;
  float rangiftboxInitPos = 0;  // resting local x of the random-gift button

  // The stored instance; when none is alive, the first GameManager of the running scene (or null).
  static GameManager* Instance();

  // The entry of Levels at the stored LevelNo clamped into range (written back); null when empty.
  LevelProperties* CurrentLevel();
  // LevelNo - 1 and LevelNo + 1, clamped the same way, nothing written back.
  LevelProperties* PreviousLevel();
  LevelProperties* NextLevel();

  // Keys toward a chest ("KeyVal"); a write refreshes the key bar.
  int Keys();
  void SetKeys(int v);
  // A level-complete screen has been shown once ("OneLevelPlayed" == 1).
  static bool OneLevelPlayed();
  static void SetOneLevelPlayed(bool v);

  void startGame();
  void LvlComplete();
  void LvlFail(std::string reason);
  void LvlFailOnEnd(std::string reason);
  void Revive();
  void RestartGame();
  void AutoRestartGameOnFail();
  void AddCash(int CashAmount);
  // True with probability prob / 10.
  bool CheckDifficulty(int prob);
  // Routines for the caller to start: waits t seconds of scaled time, then calls Callback once.
  static engine::Routine Delay(std::function<void()> Callback, float t);
  // Counts timer down to maxVal once per frame, showing timer / 5 on slider and "0.000 sec" on
  // timerRemaining (either may be null), then calls OnTimerComplete once.
  static engine::Routine Timer(float timer, float maxVal, engine::Ref<engine::Image> slider,
                               engine::Ref<engine::Text> timerRemaining, std::function<void()> OnTimerComplete);
  void ExitIdle();
  // Walks the player to ExitGate over 2 s.
  engine::Routine AutoWalk();
  // At least minuts minutes since the recorded exit (a different day always counts).
  bool AwayTime(int minuts);

  // The difficulty string onto the catalogue: one digit per level, non-digits a random 0..4.
  void ParseandSet(const std::string& levelDificulty);
  // Level set-up, once per scene load.
  void _Reset();
  // Lights one key-bar icon per key (at most the three of the bar).
  void UpdateKeys();

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDisable() override;

 private:
  // The player's animator: on the runner object or below it.
  engine::Animator* PlayerAnimator() const;
  void ReloadScene();
  LevelProperties* LevelAt(int index);

  static inline engine::Ref<GameManager> instance_;
};

}  // namespace game
