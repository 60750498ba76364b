// Shuffle-bag draws.
#include "game/ui/sequence_random.h"

#include "platform/engine/engine.h"

namespace game {

// Also sets the length that later refills use, so indexes added through AddIndex last only until
// the bag runs out. Adding one already in the bag makes it likelier to be drawn.
void SequenceRandom::InitilizeRandom(int n) {
  initlength = n > 0 ? n : 0;
  Rand.clear();
  for (int k = 0; k < initlength; ++k) Rand.push_back(k);
}

void SequenceRandom::AddIndex(bool reset, int index) {
  if (reset)
    Rand.clear();
  else
    Rand.push_back(index);
}

int SequenceRandom::getSequenceRandom() {
  if (Rand.empty()) InitilizeRandom(initlength);
  if (Rand.empty()) return -1;
  engine::Engine* eng = engine::Engine::Current();
  engine::Random& random = eng ? eng->GetRandom() : fallback_;
  // The upper bound is the bag's size and must stay exclusive, as pick indexes Rand directly.
  const auto pick = static_cast<size_t>(random.Range(0, static_cast<int>(Rand.size())));
  const int value = Rand[pick];
  Rand.erase(Rand.begin() + static_cast<std::ptrdiff_t>(pick));
  return value;
}

}  // namespace game
