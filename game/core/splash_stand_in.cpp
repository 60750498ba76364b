// The delayed load.
#include "game/core/splash_stand_in.h"

#include "platform/engine/engine.h"

namespace game {

// Starts a routine that waits, then loads the scene; scene is read only after the wait.
void SplashStandIn::Start() { StartRoutine(LoadAfterDelay()); }

engine::Routine SplashStandIn::LoadAfterDelay() {
  co_await engine::Seconds{seconds};
  GetEngine().LoadScene(scene);
}

}  // namespace game
