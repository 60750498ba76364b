// The game's side of the package, as set at start-up.
#include "monetization/pacing/gameplay.h"

namespace monetization {
namespace {

Gameplay* g_gameplay = nullptr;

}  // namespace

Gameplay* CurrentGameplay() { return g_gameplay; }
void SetGameplay(Gameplay* gameplay) { g_gameplay = gameplay; }

}  // namespace monetization
