// Sort-and-sweep broad phase along z.
// Relies on Aabb::Overlaps for the exact test, so the pairs match a brute-force check bit for bit.
// The order from the previous call is repaired by insertion sort, which is linear for a scene
// that moved a little; a budget on element moves switches to std::sort when the scene was reshuffled.
#include "platform/engine/sweep.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>

namespace engine {
namespace {

// NaN keys would break the ordering; such boxes overlap nothing, so they go to the end.
float SortKey(float min_z) { return std::isnan(min_z) ? std::numeric_limits<float>::infinity() : min_z; }

}  // namespace

void SweepAndPrune::UpdateOrder(std::span<const Aabb> boxes) {
  const std::size_t n = boxes.size();
  assert(n <= std::numeric_limits<uint32_t>::max());

  // order_ always holds exactly 0..previous_n-1; trim and extend it to 0..n-1.
  if (order_.size() > n) std::erase_if(order_, [n](const Entry& e) { return e.index >= n; });
  for (std::size_t i = order_.size(); i < n; ++i) order_.push_back(Entry{0.0f, static_cast<uint32_t>(i)});
  for (Entry& e : order_) e.min_z = SortKey(boxes[e.index].min.z);

  // Beyond this many moves a full sort is cheaper than carrying on.
  const std::size_t budget = 8 * n + 64;
  std::size_t moves = 0;
  for (std::size_t k = 1; k < n; ++k) {
    const Entry item = order_[k];
    std::size_t hole = k;
    while (hole > 0 && order_[hole - 1].min_z > item.min_z) {
      order_[hole] = order_[hole - 1];
      --hole;
    }
    order_[hole] = item;
    moves += k - hole;
    if (moves > budget) {
      std::sort(order_.begin(), order_.end(), [](const Entry& a, const Entry& b) {
        return a.min_z < b.min_z || (a.min_z == b.min_z && a.index < b.index);
      });
      break;
    }
  }
}

void SweepAndPrune::FindPairs(std::span<const Aabb> boxes, std::vector<std::pair<uint32_t, uint32_t>>& out) {
  out.clear();
  UpdateOrder(boxes);
  const std::size_t n = order_.size();
  sorted_.resize(n);
  for (std::size_t k = 0; k < n; ++k) sorted_[k] = boxes[order_[k].index];

  // Every later entry starts at or after this one's min z, so the scan stops at the first
  // that starts beyond its max z; a NaN max z stops it at once. Each candidate is written
  // unconditionally and kept only if it overlaps, which avoids a poorly predicted branch.
  std::size_t count = 0;
  for (std::size_t a = 0; a < n; ++a) {
    const Aabb box = sorted_[a];
    const uint32_t ia = order_[a].index;
    std::size_t end = a + 1;
    while (end < n && order_[end].min_z <= box.max.z) ++end;
    if (found_.size() < count + (end - a)) found_.resize(std::max(2 * found_.size(), count + (end - a)));
    for (std::size_t b = a + 1; b < end; ++b) {
      const uint32_t ib = order_[b].index;
      found_[count] = {std::min(ia, ib), std::max(ia, ib)};
      count += box.Overlaps(sorted_[b]) ? 1 : 0;
    }
  }
  SortPairsByFirst(n, std::span<const std::pair<uint32_t, uint32_t>>(found_.data(), count), out, bucket_start_);
}

void SortPairsByFirst(std::size_t n, std::span<const std::pair<uint32_t, uint32_t>> found,
                      std::vector<std::pair<uint32_t, uint32_t>>& out, std::vector<uint32_t>& bucket_start) {
  // Counting sort by the first index is linear and branch-light; the buckets are then tiny
  // except around a box that spans much of the scene, where std::sort takes over.
  bucket_start.assign(n + 1, 0);
  for (const auto& p : found) ++bucket_start[p.first + 1];
  for (std::size_t i = 1; i <= n; ++i) bucket_start[i] += bucket_start[i - 1];
  out.resize(found.size());
  for (const auto& p : found) out[bucket_start[p.first]++] = p;
  // Each start has moved on to the next bucket's start, so bucket i now ends at bucket_start[i].
  std::size_t begin = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t end = bucket_start[i];
    if (end - begin > 16) {
      std::sort(out.begin() + static_cast<std::ptrdiff_t>(begin), out.begin() + static_cast<std::ptrdiff_t>(end));
    } else {
      for (std::size_t k = begin + 1; k < end; ++k) {
        const auto item = out[k];
        std::size_t hole = k;
        for (; hole > begin && out[hole - 1].second > item.second; --hole) out[hole] = out[hole - 1];
        out[hole] = item;
      }
    }
    begin = end;
  }
}

void SortPairKeys(std::size_t n, std::span<const uint64_t> keys, std::vector<uint64_t>& out, std::vector<uint32_t>& count) {
  // The first pass writes into the back half of out, the second into its front.
  const std::size_t size = keys.size();
  out.resize(2 * size);
  uint64_t* const by_second = out.data() + size;
  const auto pass = [n, &count](std::span<const uint64_t> in, uint64_t* to, int shift) {
    count.assign(n + 1, 0);
    for (const uint64_t k : in) ++count[((k >> shift) & 0xffffffffu) + 1];
    for (std::size_t i = 1; i <= n; ++i) count[i] += count[i - 1];
    for (const uint64_t k : in) to[count[(k >> shift) & 0xffffffffu]++] = k;
  };
  pass(keys, by_second, 0);
  pass(std::span<const uint64_t>(by_second, size), out.data(), 32);
  out.resize(size);
}

}  // namespace engine
