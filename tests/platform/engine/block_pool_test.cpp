// The block pool: freed blocks serve the next requests of their size class, and a class that runs
// out makes blocks ahead of need, so a peak up to twice the last one allocates nothing.
#include "platform/engine/block_pool.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "support/allocation_counter.h"

namespace engine {
namespace {

// Takes n blocks of the size into `out` (its room reserved by the caller, so that only the pool
// allocates) and writes over each: a block handed out twice shows as a mismatch when given back.
void Take(std::vector<unsigned char*>& out, size_t n, size_t size) {
  for (size_t i = 0; i < n; ++i) {
    auto* b = static_cast<unsigned char*>(PooledAllocate(size));
    std::memset(b, static_cast<int>(out.size() & 0xff), size);
    out.push_back(b);
  }
}

void Give(std::vector<unsigned char*>& blocks, size_t size) {
  for (size_t i = 0; i < blocks.size(); ++i) {
    EXPECT_EQ(blocks[i][0], static_cast<unsigned char>(i & 0xff)) << "block " << i << " was handed out twice";
    EXPECT_EQ(blocks[i][size - 1], static_cast<unsigned char>(i & 0xff)) << "block " << i << " was handed out twice";
    PooledFree(blocks[i], size);
  }
  blocks.clear();
}

class BlockPool : public testing::Test {
 protected:
  void SetUp() override {
    if (!testing_support::AllocationCounter::Available())
      GTEST_SKIP() << "sanitizer builds use the heap for every block and count nothing";
  }
};

// Sizes of one 64-byte class share blocks: a routine frame freed serves a tween of its size.
TEST_F(BlockPool, BlocksOfOneSizeClassServeEachOtherAfterWarmUp) {
  std::vector<unsigned char*> blocks;
  blocks.reserve(300);
  Take(blocks, 300, 200);  // the class of 193..256 bytes
  Give(blocks, 200);
  int64_t allocations = 0;
  {
    testing_support::AllocationCounter count;
    for (size_t size : {193u, 230u, 256u}) {
      Take(blocks, 300, size);
      Give(blocks, size);
    }
    allocations = count.Count();
  }
  EXPECT_EQ(allocations, 0);
}

TEST_F(BlockPool, APeakAboveTheLastMakesItsBlocksAheadInOneGo) {
  constexpr size_t kSize = 1000;  // a class no other test here uses
  constexpr size_t kPeak = 200;
  std::vector<unsigned char*> blocks;
  blocks.reserve(8 * kPeak);
  Take(blocks, kPeak, kSize);
  Give(blocks, kSize);
  int64_t reuse = 0, refill = 0, after = 0;
  {
    testing_support::AllocationCounter count;
    Take(blocks, kPeak, kSize);
    reuse = count.Count();
  }
  // Go past every block made so far: the first block past them makes as many again as are out, in
  // one go, so a peak up to twice the last costs nothing more.
  size_t out = 0;
  {
    testing_support::AllocationCounter count;
    while (count.Count() == 0 && blocks.size() < 4 * kPeak) Take(blocks, 1, kSize);
    refill = count.Count();
    out = blocks.size() - 1;  // before the block that found the list empty
  }
  {
    testing_support::AllocationCounter count;
    Take(blocks, out - 1, kSize);
    after = count.Count();
  }
  EXPECT_EQ(reuse, 0);
  EXPECT_GE(out, kPeak);
  EXPECT_EQ(refill, static_cast<int64_t>(out)) << "as many again as were out";
  EXPECT_EQ(after, 0) << "the refill made room up to twice the old peak";
  Give(blocks, kSize);
}

// A zero-byte block must still hold the free list's link: it is one of the smallest class.
TEST_F(BlockPool, AZeroByteRequestTakesABlockOfTheSmallestClass) {
  void* zero = PooledAllocate(0);
  PooledFree(zero, 0);
  void* small = PooledAllocate(64);
  EXPECT_EQ(small, zero) << "the freed zero-byte block serves the next 64-byte request";
  std::memset(small, 1, 64);
  PooledFree(small, 64);
  void* big = PooledAllocate(64 * 1024);  // beyond the pool: the heap's
  std::memset(big, 7, 64 * 1024);
  PooledFree(big, 64 * 1024);
  PooledFree(nullptr, 100);  // a null block is ignored, not kept to be handed out
  void* next = PooledAllocate(100);
  EXPECT_NE(next, nullptr);
  PooledFree(next, 100);
}

}  // namespace
}  // namespace engine
