// Gameplay: what the package asks of the game it runs in, the one way it reaches the game. The ad
// countdown holds the runner while it counts and asks whether the level has been completed
// meanwhile. The game sets its one implementation at start-up; while none is set there is no
// runner to hold and the level counts as not complete. Main thread only.
#pragma once

namespace monetization {

class Gameplay {
 public:
  // Holds the runner in place (true) or lets it run again (false).
  virtual void HoldRunner(bool held) = 0;
  // The current level has been completed.
  virtual bool LevelComplete() const = 0;

 protected:
  ~Gameplay() = default;
};

// The game's implementation, or null. It must outlive its use (the game's is process-wide).
Gameplay* CurrentGameplay();
void SetGameplay(Gameplay* gameplay);

}  // namespace monetization
