// The game core's types and fields, by their content names (the C++ member names).
#include "game/core/register_core.h"

#include "game/core/draw_gizmose.h"
#include "game/core/game_data.h"
#include "game/core/game_manager.h"
#include "game/core/idle_game_manager.h"
#include "game/core/level_complete.h"
#include "game/core/level_id_text.h"
#include "game/core/level_properties.h"
#include "game/core/multi_env.h"
#include "game/core/position_objects.h"
#include "platform/engine/animator.h"
#include "platform/engine/physics.h"
#include "platform/engine/registry.h"
#include "platform/joystick.h"

namespace game {

// Fills the engine's registry so that content can reach the core components, their fields and some
// methods by string. Each chain ties a string to a member pointer, and enumerations are given as
// pairs of name and number. Renaming a C++ member alone stops this function from compiling, while
// changing a string alters what content has to write. Private state, such as the one-time flags of
// LevelProperties and LevelComplete, is not bound.
void RegisterCoreComponents(engine::ComponentRegistry& r) {
  // No field is bound here, so this table lets content name the component but set nothing on it.
  r.Component<GameData>("GameData");

  // The numbers repeat the enumerators' values by hand; adding or renumbering one in
  // level_properties.h needs the same change here.
  r.Enum<endingStyle>("endingStyle", {{"CustomerEnding", 0}});
  r.Enum<LevelCondition>("LevelCondition", {{"Good", 0}, {"Bad", 1}});
  // Path and RoadTexture are bound with File and differ in kind: Path is a resource path that
  // LoadLevel cuts at the first dot, while RoadTexture names an asset with its extension. obj is
  // bound as well, so a track already set there is destroyed when Spawn runs.
  r.Component<LevelProperties>("LevelProperties")
      .File("Path", &LevelProperties::Path, engine::FileKind::Resource)
      .Field("difficulty", &LevelProperties::difficulty)
      .Field("StartingPosition", &LevelProperties::StartingPosition)
      .File("RoadTexture", &LevelProperties::RoadTexture, engine::FileKind::Asset)
      .Field("RoadParaColor", &LevelProperties::RoadParaColor)
      .Field("Ending", &LevelProperties::Ending)
      .Field("condition", &LevelProperties::condition)
      .Field("obj", &LevelProperties::obj)
      .Field("RewardedCash", &LevelProperties::RewardedCash)
      .Field("isRolled", &LevelProperties::isRolled)
      .Field("skyNumber", &LevelProperties::skyNumber);

  // RestartGame and Revive are the two operations bound by name; startGame, LvlComplete and the
  // rest are not reachable through this table. Spellings such as "TouchFeild" are the names
  // content uses, so a respelling has to be made in the content too.
  r.Component<GameManager>("GameManager")
      .Method("RestartGame", &GameManager::RestartGame)
      .Method("Revive", &GameManager::Revive)
      .Field("isLevelComplete", &GameManager::isLevelComplete)
      .Field("CanTest", &GameManager::CanTest)
      .Field("LevelID", &GameManager::LevelID)
      .Field("Speed", &GameManager::Speed)
      .Field("Fps", &GameManager::Fps)
      .Field("Player", &GameManager::Player)
      .Field("isLevelfinished", &GameManager::isLevelfinished)
      .Field("canLvlFailed", &GameManager::canLvlFailed)
      .Field("randomRewardAmount", &GameManager::randomRewardAmount)
      .Field("isRandomRewardAvailable", &GameManager::isRandomRewardAvailable)
      .Field("Levels", &GameManager::Levels)
      .Field("TempTotalCash", &GameManager::TempTotalCash)
      .Field("CashOnCanvas", &GameManager::CashOnCanvas)
      .Field("MainMenuScreen", &GameManager::MainMenuScreen)
      .Field("GamePlayScreen", &GameManager::GamePlayScreen)
      .Field("LevelCompleteScreen", &GameManager::LevelCompleteScreen)
      .Field("TouchFeild", &GameManager::TouchFeild)
      .Field("Key", &GameManager::Key)
      .Field("Upgrading", &GameManager::Upgrading)
      .Field("cakeUpgradeScreen", &GameManager::cakeUpgradeScreen)
      .Field("RandomgiftButton", &GameManager::RandomgiftButton)
      .Field("Splat", &GameManager::Splat)
      .Field("LevelFailScreen", &GameManager::LevelFailScreen)
      .Field("m_Keybar", &GameManager::m_Keybar)
      .Field("roadTexture", &GameManager::roadTexture)
      .Field("roadBoundMat", &GameManager::roadBoundMat)
      .Field("ExitGate", &GameManager::ExitGate)
      .Field("multiEnv", &GameManager::multiEnv)
      .Field("endingAnimation", &GameManager::endingAnimation)
      .Field("shopPanel", &GameManager::shopPanel)
      .Field("MainCamera", &GameManager::MainCamera)
      .Field("customerEnding", &GameManager::customerEnding)
      .Field("rangiftboxInitPos", &GameManager::rangiftboxInitPos);

  r.Component<LevelComplete>("LevelComplete");
  // ExitGame takes a bool, so a call by name has to supply the choice: true quits, false returns
  // to the game.
  r.Component<ExitScreen>("ExitScreen").Method("ExitGame", &ExitScreen::ExitGame);
  r.Component<IdleGameManager>("IdleGameManager")
      .Field("joystick", &IdleGameManager::joystick)
      .Field("anim_controller", &IdleGameManager::anim_controller)
      .Field("movSpeed", &IdleGameManager::movSpeed)
      .Field("rotateSpeed", &IdleGameManager::rotateSpeed)
      .Field("rb", &IdleGameManager::rb)
      .Field("moveVector", &IdleGameManager::moveVector);
  r.Component<LevelId_Text>("LevelId_Text")
      .Field("offset", &LevelId_Text::offset)
      .Field("PreString", &LevelId_Text::PreString)
      .Field("txt", &LevelId_Text::txt);

  r.Component<MultiEnv>("MultiEnv").Field("SkyMat", &MultiEnv::SkyMat).Field("skys", &MultiEnv::skys);
  // startPos and distance are the inputs of the layout; the private pos_ is working state and
  // stays unbound.
  r.Component<PositionObjects>("PositionObjects")
      .Field("sp", &PositionObjects::sp)
      .Field("DirectChilds", &PositionObjects::DirectChilds)
      .Field("startPos", &PositionObjects::startPos)
      .Field("distance", &PositionObjects::distance);
  // Pairs kept by hand like the enumerations above, here for an enum nested in DrawGizmose but
  // registered under the short name "Shape".
  r.Enum<DrawGizmose::Shape>("Shape", {{"Box", 0}, {"Sphere", 1}});
  r.Component<DrawGizmose>("DrawGizmose")
      .Field("color", &DrawGizmose::color)
      .Field("ObjPosition", &DrawGizmose::ObjPosition)
      .Field("m_Shape", &DrawGizmose::m_Shape);
}

}  // namespace game
