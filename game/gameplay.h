// The game as the package sees it (monetization/pacing/gameplay.h): the ad countdown holds the
// scene's runner and asks the level flow whether the level is complete. Set once, by
// RegisterGameComponents (game/register.h).
#pragma once

namespace game {

// Makes the game the package's Gameplay.
void ConnectGameplay();

}  // namespace game
