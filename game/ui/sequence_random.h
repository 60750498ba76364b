// SequenceRandom: a shuffle bag of the indexes 0..n-1. Each draw takes one remaining index at
// random (the running engine's generator, else its own seeded one) and removes it, so every index
// comes once per round; an empty bag refills with the initial length. A plain class, main thread.
#pragma once
#include <vector>

#include "platform/engine/random.h"

namespace game {

class SequenceRandom {
 public:
  // Length n (negative taken as 0) and the bag filled with 0..n-1.
  void InitilizeRandom(int n);
  // reset: the bag emptied (the next draw refills it); otherwise index added to the bag.
  void AddIndex(bool reset, int index);
  // The next index of the round; -1 when the bag is empty and the length is 0.
  int getSequenceRandom();

  int Remaining() const { return static_cast<int>(Rand.size()); }

 private:
  int initlength = 0;
  std::vector<int> Rand;
  engine::Random fallback_;
};

}  // namespace game
