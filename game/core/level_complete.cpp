// LevelComplete and ExitScreen.
#include "game/core/level_complete.h"

#include "game/core/game_manager.h"
#include "game/presentation/sound_manager.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"

namespace game {

// Both handlers reach the level flow only through GameManager: the first acts on its first
// enabling alone, the second quits or hands the screen back to the game.
void LevelComplete::OnEnable() {
  if (shown_) return;
  shown_ = true;
  SoundManager::StopMusic();
  if (!GameManager::OneLevelPlayed()) GameManager::SetOneLevelPlayed(true);
}

void ExitScreen::ExitGame(bool decide) {
  if (decide) {
    GetEngine().Quit();
    return;
  }
  if (GameManager* gm = GameManager::Instance()) {
    if (!gm->GamePlayScreen || !gm->GamePlayScreen->ActiveSelf())
      if (gm->MainMenuScreen) gm->MainMenuScreen->SetActive(true);
    if (gm->RandomgiftButton) gm->RandomgiftButton->Owner().SetActive(true);
  }
  // Outside the GameManager check, so time resumes and the dialog closes even when no instance is
  // found.
  GetEngine().GetTime().time_scale = 1;
  Owner().SetActive(false);
}

}  // namespace game
