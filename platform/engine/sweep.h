// Broad phase: sort-and-sweep of axis-aligned boxes along z, the track axis, on which long
// levels are long and boxes are spread thin. Relies on geometry.h for Aabb only.
// Limits: one axis only, so a scene crowded in z (everything at one depth) degrades towards
// O(n^2); the sorted order is kept between calls, which pays off when boxes move a little per step.
#pragma once

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "platform/engine/geometry.h"

namespace engine {

// Sorts pairs of indices below n by (first, second) into out: a counting sort by the first index,
// linear in n and the pair count, which suits the pairs of a broad phase over n boxes.
// bucket_start is the caller's kept scratch.
void SortPairsByFirst(std::size_t n, std::span<const std::pair<uint32_t, uint32_t>> pairs,
                      std::vector<std::pair<uint32_t, uint32_t>>& out, std::vector<uint32_t>& bucket_start);

// Sorts keys (first << 32 | second, both below n) into out, as std::sort would: two counting
// passes, by the second index and then stably by the first, each linear in n and the key count
// and free of data-dependent branches. count is the caller's kept scratch.
void SortPairKeys(std::size_t n, std::span<const uint64_t> keys, std::vector<uint64_t>& out, std::vector<uint32_t>& count);

class SweepAndPrune {
 public:
  // Boxes are indexed 0..n-1 by the caller. Writes every pair (i < j) whose boxes overlap
  // (Aabb::Overlaps) into out, cleared first, sorted by (i, j). The count may change between calls.
  // Small moves re-sort cheaply; a big reshuffle (new scene, boxes removed from the middle so that
  // indices shift) falls back to a full sort. Boxes with NaN coordinates overlap nothing.
  void FindPairs(std::span<const Aabb> boxes, std::vector<std::pair<uint32_t, uint32_t>>& out);

 private:
  struct Entry {
    float min_z;
    uint32_t index;
  };

  void UpdateOrder(std::span<const Aabb> boxes);

  std::vector<Entry> order_;   // every index 0..n-1, sorted by min_z, kept between calls
  std::vector<Aabb> sorted_;   // boxes copied in sweep order so the inner loop reads contiguously
  std::vector<std::pair<uint32_t, uint32_t>> found_;  // scratch: pairs in sweep order, before sorting
  std::vector<uint32_t> bucket_start_;                // counting sort of found_ by first index
};

}  // namespace engine
