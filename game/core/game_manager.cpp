// The level flow: set-up, the per-frame watch for the first touch and the back key, the outcome
// operations and their analytics, and the timed routines.
#include "game/core/game_manager.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "game/core/device_clock.h"
#include "game/core/exit_record.h"
#include "game/core/game_data.h"
#include "game/core/run_summary.h"
#include "game/core/shown.h"
#include "game/core/stored_value.h"
#include "game/donuts/donut_properties.h"
#include "game/presentation/sound_manager.h"
#include "game/runner/donut_reference.h"
#include "game/runner/fixed_touch_field.h"
#include "game/runner/player_movement.h"
#include "game/track/key_bar.h"
#include "monetization/analytics/analytics_manager.h"
#include "monetization/hub/ads_manager.h"
#include "monetization/pacing/ad_timer.h"
#include "monetization/rating/fake_rating.h"
#include "platform/engine/animator.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/physics.h"

namespace game {
namespace {

// Carries a level from set-up through play to its result. Awake settles the stored level index and
// the difficulties, then _Reset prepares the scene; Update starts play at the first press, and an
// outcome method later records the result, reports it and switches screens or restarts. Progress
// lives in stored settings rather than in the component, so a restart just reloads the scene and
// Awake reads it back. Many scene objects are optional and are tested before use.
const StoredInt kKeyVal{"KeyVal", 0};
const StoredInt kOneLevelPlayed{"OneLevelPlayed", 0};

// Optional per-level difficulty, read at set-up when present and never written by the game. The
// key is the level's text form, "<object name> (LevelProperties)", then " Level Defficulty".
StoredInt DifficultyOverrideKey(const LevelProperties& level) {
  // The object's name is part of the key, so renaming a level cuts it off from an override stored
  // earlier.
  return StoredInt(level.Owner().Name() + " (LevelProperties) Level Defficulty", level.difficulty);
}

// The items are views, and temporaries such as LevelTag's result live only until the calling
// statement ends; their text is therefore copied into data before the report goes out.
void Report(monetization::AnalyticsType type, std::initializer_list<std::string_view> items) {
  // Kept between reports (main thread): a report writes over the strings of the one before.
  static std::vector<std::string> data;
  // Also drops leftovers: a two-item report after a three-item one must not carry the old third
  // entry.
  data.resize(items.size());
  size_t i = 0;
  for (std::string_view item : items) data[i++].assign(item);
  monetization::AnalyticsManager::ReportCustomEvent(type, data);
}

std::string LevelTag(int visible_number) { return "LVL_" + std::to_string(visible_number); }

bool Shown(const engine::Ref<engine::GameObject>& object) { return object && object->ActiveSelf(); }

// The ad countdown's interstitial at a placement.
void ShowInterstitial(const char* placement) {
  if (monetization::AdTimer* timer = monetization::AdTimer::Instance()) timer->ShowInterstitial(placement);
}

// The runner stops where it is and the line's main donut stops touching the track.
void StopRunnerOnFail() {
  if (PlayerMovement* runner = CurrentRunner()) runner->TempStop = true;
  if (DonutReference* line = CurrentLine(); line && line->mainCakeProperty && line->mainCakeProperty->colider)
    line->mainCakeProperty->colider->SetEnabled(false);
}

}  // namespace

GameManager* GameManager::Instance() {
  // The cached reference is used while it still resolves. Otherwise the scene is searched, and a
  // search that finds nothing is repeated at the next call.
  if (GameManager* alive = instance_.Get()) return alive;
  engine::Engine* e = engine::Engine::Current();
  instance_ = e ? e->FindObjectOfType<GameManager>() : nullptr;
  return instance_.Get();
}

// ---- Catalogue ---------------------------------------------------------------------------------

LevelProperties* GameManager::LevelAt(int index) {
  // Must come before the clamp: with no levels, last would be -1, and std::clamp is undefined when
  // its upper bound is below the lower.
  if (Levels.empty()) return nullptr;
  const int last = static_cast<int>(Levels.size()) - 1;
  return Levels[static_cast<size_t>(std::clamp(index, 0, last))].Get();
}

// Not a plain getter: an index outside the catalogue is written back clamped. LvlComplete raises
// the index without a bound, so with 10 levels a stored 10 becomes 9 here.
LevelProperties* GameManager::CurrentLevel() {
  if (Levels.empty()) return nullptr;
  const int stored = GameData::LevelNo();
  const int clamped = std::clamp(stored, 0, static_cast<int>(Levels.size()) - 1);
  if (clamped != stored) GameData::SetLevelNo(clamped);
  return LevelAt(clamped);
}

// At the ends these return the end level itself: for index 0 the previous level is level 0 again.
LevelProperties* GameManager::PreviousLevel() { return LevelAt(SaturatingAdd(GameData::LevelNo(), -1)); }
LevelProperties* GameManager::NextLevel() { return LevelAt(SaturatingAdd(GameData::LevelNo(), 1)); }

// Character i belongs to level i: "302" gives the first three levels 3, 0 and 2. Levels beyond the
// string keep their own difficulty, and characters beyond the catalogue are ignored.
void GameManager::ParseandSet(const std::string& levelDificulty) {
  if (levelDificulty.empty()) return;
  const size_t n = std::min(levelDificulty.size(), Levels.size());
  for (size_t i = 0; i < n; ++i) {
    // std::isdigit is undefined for negative values other than EOF, which a plain char can hold,
    // hence the cast.
    const unsigned char c = static_cast<unsigned char>(levelDificulty[i]);
    // A character that is not a digit draws a random value, so that level's difficulty can change
    // from one load to the next.
    const int value = std::isdigit(c) ? c - '0' : GetEngine().GetRandom().Range(0, 5);
    if (LevelProperties* level = Levels[i].Get()) level->difficulty = value;
  }
}

// ---- Stored properties -------------------------------------------------------------------------

int GameManager::Keys() { return kKeyVal.Get(); }

// The count is stored before the refresh because the bar is handed no number.
void GameManager::SetKeys(int v) {
  kKeyVal.Set(v);
  UpdateKeys();
}

bool GameManager::OneLevelPlayed() { return kOneLevelPlayed.IsOn(); }
void GameManager::SetOneLevelPlayed(bool v) { kOneLevelPlayed.Set(v ? 1 : 0); }

void GameManager::UpdateKeys() {
  if (KeyBar* bar = m_Keybar ? m_Keybar->GetComponent<KeyBar>() : nullptr) bar->ShowStoredKeys();
}

// ---- Set-up ------------------------------------------------------------------------------------

void GameManager::Awake() {
  if (!instance_) instance_ = this;
  // LevelID counts from 1 and both stored values from 0, so LevelID 1 stores 0.
  if (kDevelopmentBuild && CanTest) {
    GameData::SetLevelNo(LevelID - 1);
    GameData::SetVisibleLevelId(LevelID - 1);
  }
  GetEngine().GetDevice().target_frame_rate = GetEngine().GetScreen().refresh_rate;
  // Past the last level every load plays a random one (and may repeat it).
  const int count = static_cast<int>(Levels.size());
  // Tests the completed count, not the index being redrawn: with 30 levels the random choice
  // begins once 30 have been completed.
  if (count > 0 && GameData::VisibleLevelId() >= count) GameData::SetLevelNo(GetEngine().GetRandom().Range(0, count));
  // Comes before the read below, so that a remote string copied now already applies to this load.
  GameData::CheckRemoteValues();
  const std::string difficulty = GameData::LevelDificulty();
  // Runs before _Reset, where a stored override for the current level replaces the value set here.
  ParseandSet(difficulty);
  Report(monetization::AnalyticsType::Extras, {"ABTest", difficulty.empty() ? "LocalDefault" : difficulty});
  _Reset();
}

void GameManager::_Reset() {
  for (auto& level : Levels)
    if (level) level->Owner().SetActive(false);
  // Undoes a scale left from earlier play, such as the 0 that Update sets on the back key.
  GetEngine().GetTime().time_scale = 1;
  if (PlayerMovement* runner = CurrentRunner()) runner->Reset();
  const int level_no = GameData::LevelNo();
  // The indexes count from 0, so these are the third, fifth, eighth and tenth levels of the
  // catalogue.
  if (level_no == 2 || level_no == 4 || level_no == 7 || level_no == 9) SetShown(shopPanel, true);
  LevelProperties* level = CurrentLevel();
  // Everything below needs a level. Without one the screens stay as they were and the touch flag
  // is not cleared.
  if (!level) {
    engine::LogError("game", "GameManager on " + Owner().Path() + " has no levels");
    return;
  }
  level->Spawn();
  // The flag is static and outlives a scene reload. Left set, it would make Update ignore the next
  // press, and startGame would not run.
  FixedTouchField::SetFlag(false);
  isLevelfinished = false;
  SetShown(MainMenuScreen, true);
  SetShown(GamePlayScreen, false);
  SetShown(LevelCompleteScreen, false);
  SetShown(LevelFailScreen, false);
  SetShown(customerEnding, level->Ending == endingStyle::CustomerEnding);
  // Has() is asked first so that only a value really stored counts as an override; the key's
  // default is the level's own difficulty.
  if (const StoredInt override_key = DifficultyOverrideKey(*level); override_key.Has())
    level->difficulty = override_key.Get();
  if (engine::Material* road = roadTexture.Get(GetEngine().Materials())) {
    std::string error;
    // An empty path is written as null rather than skipped, since the material could still hold
    // another level's texture.
    road->SetMainTexture(level->RoadTexture.empty() ? nullptr
                                                    : GetEngine().Materials().GetTexture(level->RoadTexture, &error));
    if (!error.empty()) engine::LogError("game", "level " + level->Owner().Name() + ": " + error);
  }
  if (engine::Material* edge = roadBoundMat.Get(GetEngine().Materials())) edge->SetMainColor(level->RoadParaColor);
  if (GameData::VisibleLevelId() >= 1) {
    SetShown(Upgrading, true);
    if (RandomgiftButton) RandomgiftButton->Owner().SetActive(true);
  }
  // The count stays 1 until the second level is completed, so restarting that level makes this
  // call again.
  if (GameData::VisibleLevelId() == 1)
    if (monetization::FakeRating* rating = monetization::FakeRating::instance()) rating->ShowFakeRatingPanel();
  if (multiEnv) multiEnv->Set(level->skyNumber);
  isLevelComplete = false;
}

void GameManager::Start() {
  SoundManager::PlayMusicNamed("BG", 0.25f);
}

// ---- Every frame -------------------------------------------------------------------------------

void GameManager::Update() {
  if (FixedTouchField::Pressed && !FixedTouchField::Flag()) {
    startGame();
    FixedTouchField::SetFlag(true);
  }
  if (TouchFeild) {
    // Goes false after LvlComplete and LvlFail, which hide the play screen. LvlFailOnEnd leaves
    // that screen up, so the touch field stays active until the restart.
    const bool wanted = Shown(GamePlayScreen) || Shown(MainMenuScreen);
    if (TouchFeild->ActiveSelf() != wanted) TouchFeild->SetActive(wanted);
  }
  // Written every frame, so in a test session these values override the scale from _Reset and the
  // frame rate from Awake.
  if (kDevelopmentBuild && CanTest) {
    GetEngine().GetTime().time_scale = Speed;
    GetEngine().GetDevice().target_frame_rate = Fps;
  }
  if (GetEngine().GetInput().GetKeyDown(engine::Key::Escape)) {
    GetEngine().GetTime().time_scale = 0;
    SetShown(MainMenuScreen, false);
    if (RandomgiftButton) RandomgiftButton->Owner().SetActive(false);
    GetEngine().Quit();
  }
}

void GameManager::OnDisable() {
  // Read once so that all four stored parts belong to one moment. Separate reads around 10:59
  // could pair hour 10 with minute 0.
  const LocalDateTime now = DeviceNow();
  ExitDate::SetMonth(now.month);
  ExitDate::SetDay(now.day);
  ExitTime::SetHour(now.hour);
  ExitTime::SetMinute(now.minute);
}

// ---- Outcomes ----------------------------------------------------------------------------------

void GameManager::startGame() {
  if (PlayerMovement* runner = CurrentRunner()) runner->OnStartMove();
  SetShown(MainMenuScreen, false);
  if (RandomgiftButton) {
    engine::Transform& t = RandomgiftButton->Xform();
    glm::vec3 p = t.LocalPosition();
    // Set from the resting position, not added to the present x, so a repeated call moves the
    // button no further.
    p.x = rangiftboxInitPos + 100;
    t.SetLocalPosition(p);
  }
  SetShown(GamePlayScreen, true);
  // No memory to reclaim here: objects free their memory when destroyed, with no collector pass.
  if (monetization::AdsManager* hub = monetization::AdsManager::Instance()) hub->ShowBanner();
  // The stored count is of completed levels, so the one being played is count + 1: with 4
  // completed this reports LVL_5.
  Report(monetization::AnalyticsType::GameData, {LevelTag(SaturatingAdd(GameData::VisibleLevelId(), 1)), "Start"});
  NoteLevelStarted(SaturatingAdd(GameData::VisibleLevelId(), 1));
}

void GameManager::LvlComplete() {
  // Read before the index advances below; afterwards this would be the next level, with its
  // reward. The amount is only held in TempTotalCash, and the balance does not change here.
  const LevelProperties* level = CurrentLevel();
  TempTotalCash = level ? level->RewardedCash : 0;
  SetShown(GamePlayScreen, false);
  SetShown(LevelCompleteScreen, true);
  GameData::SetLevelNo(SaturatingAdd(GameData::LevelNo(), 1));
  GameData::SetVisibleLevelId(SaturatingAdd(GameData::VisibleLevelId(), 1));
  // No + 1 here: the count was raised just above, so the tag matches the one startGame sent, LVL_5
  // for the fifth level.
  Report(monetization::AnalyticsType::GameData, {LevelTag(GameData::VisibleLevelId()), "Complete"});
  NoteLevelCompleted();
  SoundManager::PlayNamed("levelComplete", 0.7f);
}

void GameManager::LvlFail(std::string reason) {
  const StoredInt fails = FailCountKey(GameData::LevelNo());
  fails.Set(SaturatingAdd(fails.Get(), 1));
  SetShown(GamePlayScreen, false);
  SetShown(LevelFailScreen, true);
  StopRunnerOnFail();
  Report(monetization::AnalyticsType::GameData, {LevelTag(SaturatingAdd(GameData::VisibleLevelId(), 1)), "Fail", reason});
  NoteLevelFailed(reason);
  SoundManager::PlayNamed("Fail", 1);
}

// Unlike LvlFail, this shows no fail screen: the level restarts by itself after a delay of 2.
void GameManager::LvlFailOnEnd(std::string reason) {
  const StoredInt fails = FailCountKey(GameData::LevelNo());
  fails.Set(SaturatingAdd(fails.Get(), 1));
  StartRoutine(Delay([this] { AutoRestartGameOnFail(); }, 2));
  StopRunnerOnFail();
  Report(monetization::AnalyticsType::GameData, {LevelTag(SaturatingAdd(GameData::VisibleLevelId(), 1)), "Fail", reason});
  NoteLevelFailed(reason);
  SoundManager::PlayNamed("Fail", 1);
}

// Continues the same attempt: the failure stays counted and reported, and the touch flag is not
// cleared, so the next press does not run startGame or report a second start.
void GameManager::Revive() {
  SetShown(GamePlayScreen, true);
  SetShown(LevelCompleteScreen, false);
  SetShown(LevelFailScreen, false);
  if (PlayerMovement* runner = CurrentRunner()) runner->ResetAgain();
  NoteLevelRevived();
}

void GameManager::RestartGame() {
  ShowInterstitial("InGame_Restart");
  Report(monetization::AnalyticsType::GameData, {LevelTag(SaturatingAdd(GameData::VisibleLevelId(), 1)), "InGame_Restart"});
  ReloadScene();
}

void GameManager::AutoRestartGameOnFail() {
  ShowInterstitial("Fail_Restart");
  Report(monetization::AnalyticsType::GameData, {LevelTag(SaturatingAdd(GameData::VisibleLevelId(), 1)), "Restart"});
  ReloadScene();
}

// The stored index is not touched, so the same level returns, unless the completed count has
// reached the catalogue's size and Awake draws another.
void GameManager::ReloadScene() { GetEngine().LoadScene(GetEngine().ActiveScene()); }

// A negative amount takes cash away, and the setter stops at 0: a balance of 50 with -80 ends at
// 0.
void GameManager::AddCash(int CashAmount) { GameData::SetCoins(GameData::Coins() + CashAmount); }

// prob is compared with a draw that starts at 0: with 3 the draws 0, 1 and 2 pass, with 0 none
// does.
bool GameManager::CheckDifficulty(int prob) { return GetEngine().GetRandom().Range(0, 10) < prob; }

// ---- Routines ----------------------------------------------------------------------------------

engine::Routine GameManager::Delay(std::function<void()> Callback, float t) {
  // Callback is a by-value parameter, so the coroutine keeps its own copy across the wait.
  co_await engine::Seconds{t};
  if (Callback) Callback();
}

engine::Routine GameManager::Timer(float timer, float maxVal, engine::Ref<engine::Image> slider,
                                   engine::Ref<engine::Text> timerRemaining, std::function<void()> OnTimerComplete) {
  if (slider) slider->Owner().SetActive(true);
  // maxVal is the value to count down to: from 5 with maxVal 2 this takes about three seconds and
  // ends near a fill of 0.4. A timer that starts at or below maxVal completes without waiting.
  while (timer > maxVal) {
    engine::Engine* e = engine::Engine::Current();
    // With no running engine the step is 0 and the countdown stands still.
    timer -= e ? e->GetTime().DeltaTime() : 0.0f;
    // A fixed five-second scale, whatever maxVal is.
    if (slider) slider->SetFillAmount(timer / 5.0f);
    if (timerRemaining) {
      char buf[32];
      std::snprintf(buf, sizeof buf, "%.3f sec", static_cast<double>(timer));
      timerRemaining->text = buf;
    }
    co_await engine::NextFrame{};
  }
  if (OnTimerComplete) OnTimerComplete();
}

void GameManager::ExitIdle() { StartRoutine(AutoWalk()); }

engine::Animator* GameManager::PlayerAnimator() const {
  return Player ? Player->GetComponentInChildren<engine::Animator>() : nullptr;
}

engine::Routine GameManager::AutoWalk() {
  if (!Player || !ExitGate) co_return;
  // The gate's position is taken once, so the walk does not follow a gate that moves later.
  const glm::vec3 gate = ExitGate->Xform().Position();
  Player->Xform().LookAt(gate);
  if (engine::Animator* anim = PlayerAnimator()) anim->SetTrigger("Running");
  const glm::vec3 p0 = Player->Xform().Position();
  float t = 0;
  while (t < 1) {
    // Half the elapsed time makes the walk last two seconds whatever the distance.
    t += GetEngine().GetTime().DeltaTime() * 0.5f;
    // Checked again on each pass because the player can be destroyed while the routine waits.
    if (!Player) co_return;
    // Measured from the fixed start p0, which keeps the pace even. The clamp stops a last step
    // such as 0.99 to 1.01 from passing the gate.
    Player->Xform().SetPosition(p0 + (gate - p0) * std::clamp(t, 0.0f, 1.0f));
    co_await engine::NextFrame{};
  }
}

bool GameManager::AwayTime(int minuts) {
  const LocalDateTime now = DeviceNow();
  // A different date counts as long enough whatever minuts is: leaving at 23:59 and returning at
  // 00:00 gives true.
  if (ExitDate::month() != now.month || ExitDate::day() != now.day) return true;
  const int hour = ExitTime::hour(), minute = ExitTime::minute();
  // Leaving at 9:50 and returning at 10:05 gives 60 + 5 - 50 = 15 minutes, which satisfies a
  // minuts of 15.
  if (hour < now.hour) return (now.hour - hour) * 60 + now.minute - minute >= minuts;
  if (hour == now.hour) return now.minute - minute >= minuts;
  // The stored hour is later than the present one on the same date, as after the clock was set
  // back; this counts as not away.
  return false;
}

}  // namespace game
