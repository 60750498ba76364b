// The package's one seam into the game, filled with the runner and the level flow.
#include "game/gameplay.h"

#include "game/core/game_manager.h"
#include "game/runner/player_movement.h"
#include "monetization/pacing/gameplay.h"

namespace game {
namespace {

class GameForPackage final : public monetization::Gameplay {
 public:
  // Looked up at each call, so it serves every scene load whatever the order its objects wake in.
  void HoldRunner(bool held) override {
    if (PlayerMovement* runner = CurrentRunner()) runner->TempStop = held;
  }
  bool LevelComplete() const override {
    const GameManager* gm = GameManager::Instance();
    return gm && gm->isLevelComplete;
  }
};

}  // namespace

void ConnectGameplay() {
  static GameForPackage game;
  monetization::SetGameplay(&game);
}

}  // namespace game
