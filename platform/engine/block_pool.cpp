// The per-thread free lists behind PooledAllocate.
#include "platform/engine/block_pool.h"

#include <algorithm>

namespace engine {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPool = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kPool = false;
#else
constexpr bool kPool = true;
#endif
#else
constexpr bool kPool = true;
#endif

constexpr std::size_t kGrain = 64;
constexpr std::size_t kPooledMax = 2048;
constexpr std::size_t kClasses = kPooledMax / kGrain + 1;
// A zero-byte request still gets a block that can hold the free list's link.
std::size_t SizeClass(std::size_t size) { return std::max<std::size_t>(1, (size + kGrain - 1) / kGrain); }

// A free block holds the link to the next one, so keeping it costs no memory of its own.
struct FreeBlock {
  FreeBlock* next;
};

struct SizeClassList {
  FreeBlock* head = nullptr;
  std::size_t live = 0;  // blocks handed out and not yet back
};

// The pool's state on this thread, readable after the pool itself is gone (blocks freed late at
// thread exit go straight back to the heap): 0 not made yet, 1 alive, 2 gone.
thread_local int t_pool_state = 0;
struct Pool {
  SizeClassList lists[kClasses];
  Pool() { t_pool_state = 1; }
  ~Pool() {
    t_pool_state = 2;
    for (SizeClassList& list : lists)
      while (FreeBlock* b = list.head) {
        list.head = b->next;
        ::operator delete(b);
      }
  }
};
Pool& ThisThreadsPool() {
  thread_local Pool pool;
  return pool;
}

// An empty list takes as many blocks again as are out, like a vector's growth: a peak up to twice
// the last one then finds its blocks already made, instead of allocating in the frame that reaches
// it (with half as many again, the heaviest level's replays still reached new peaks). Each block is
// its own heap block, so any one can go back to the heap.
void Refill(SizeClassList& list, std::size_t block_size) {
  const std::size_t n = std::max<std::size_t>(4, list.live);
  for (std::size_t i = 0; i < n; ++i) {
    auto* b = static_cast<FreeBlock*>(::operator new(block_size));
    b->next = list.head;
    list.head = b;
  }
}

}  // namespace

void* PooledAllocate(std::size_t size) {
  if (!kPool || size > kPooledMax || t_pool_state == 2) return ::operator new(size);
  SizeClassList& list = ThisThreadsPool().lists[SizeClass(size)];
  if (!list.head) Refill(list, SizeClass(size) * kGrain);
  FreeBlock* b = list.head;
  list.head = b->next;
  ++list.live;
  return b;
}

void PooledFree(void* block, std::size_t size) noexcept {
  if (!block) return;
  if (!kPool || size > kPooledMax || t_pool_state != 1) {
    ::operator delete(block);
    return;
  }
  SizeClassList& list = ThisThreadsPool().lists[SizeClass(size)];
  auto* b = static_cast<FreeBlock*>(block);
  b->next = list.head;
  list.head = b;
  if (list.live > 0) --list.live;
}

}  // namespace engine
