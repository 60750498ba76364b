// LevelProperties: one level of the catalogue, placed in the game scene. It names the resource
// path of its track and carries its difficulty, start position, road look, sky, reward and
// switches. Spawn() shows the level and loads its track asynchronously (Engine::LoadTemplateAsync,
// then Instantiate under the level object). Relies on stored_value.h for the fail counters and
// the scene's donut line (CurrentLine) for its rolled look. A failed load is logged and leaves no track.
#pragma once
#include <glm/glm.hpp>
#include <string>

#include "game/core/draw_gizmose.h"
#include "game/core/stored_value.h"
#include "platform/engine/component.h"
#include "platform/engine/object.h"

namespace engine {
class GameObject;
}

namespace game {

enum class endingStyle { CustomerEnding = 0 };
// Authoring label only; no behaviour depends on it.
enum class LevelCondition { Good = 0, Bad = 1 };

// "FailCount" + catalogue index: failures on that level plus one (the first failure stores 2).
StoredInt FailCountKey(int level_index);

class LevelProperties final : public engine::Component {
 public:
  // Resource path of the track ("levels/L1"); anything from the first "." on is cut.
  std::string Path;
  // Tenths: 0 easiest, 9 hardest, 10 or more certain. Rewritten at scene load, divided at spawn.
  int difficulty = 0;
  engine::Ref<engine::GameObject> StartingPosition;
  // Main texture of the road material for this level ("textures/road.png"); empty for none.
  std::string RoadTexture;
  glm::vec4 RoadParaColor{1};
  endingStyle Ending = endingStyle::CustomerEnding;
  LevelCondition condition = LevelCondition::Good;
  // The spawned track (or an instance left under the level by authoring).
  engine::Ref<engine::GameObject> obj;
  int RewardedCash = 0;
  bool isRolled = false;
  int skyNumber = 0;

  // Shows the level, divides its difficulty by the fail count of the current level index
  // (GameData::LevelNo) and starts loading its track. Called on the current level only.
  void Spawn();

  // The editor marker at the start position: a grey sphere of radius 0.2.
  GizmoOutline StartOutline() const;

  void OnEnable() override;

 private:
  engine::Routine LoadLevel();
  bool rolled_look_applied_ = false;
};

}  // namespace game
