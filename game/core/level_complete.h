// LevelComplete (on the level-complete screen) and ExitScreen (the quit-confirmation dialog): the
// two small screen components of the level flow. Relies on game_manager.h for the screens and the
// stored "OneLevelPlayed" flag, and on the sound manager for the background music.
#pragma once
#include "platform/engine/component.h"

namespace game {

// The first time its screen is shown in a scene load: stops the background music if it plays and
// sets OneLevelPlayed if it is not yet set.
class LevelComplete final : public engine::Component {
 public:
  void OnEnable() override;

 private:
  bool shown_ = false;
};

// The quit dialog's two buttons: true quits the application; false closes the dialog and brings
// back the main menu (unless a run is on), the random-gift button and normal time.
class ExitScreen final : public engine::Component {
 public:
  void ExitGame(bool decide);
};

}  // namespace game
