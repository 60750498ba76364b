// The per-thread free lists behind PooledAllocate.
#include "platform/engine/block_pool.h"

#include <vector>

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
std::size_t SizeClass(std::size_t size) { return (size + kGrain - 1) / kGrain; }

// The pool's state on this thread, readable after the pool itself is gone (blocks freed late at
// thread exit go straight back to the heap): 0 not made yet, 1 alive, 2 gone.
thread_local int t_pool_state = 0;
struct Pool {
  std::vector<void*> free[kPooledMax / kGrain + 1];
  Pool() { t_pool_state = 1; }
  ~Pool() {
    t_pool_state = 2;
    for (auto& list : free)
      for (void* p : list) ::operator delete(p);
  }
};
Pool& ThisThreadsPool() {
  thread_local Pool pool;
  return pool;
}

}  // namespace

void* PooledAllocate(std::size_t size) {
  if (!kPool || size > kPooledMax || t_pool_state == 2) return ::operator new(size);
  std::vector<void*>& list = ThisThreadsPool().free[SizeClass(size)];
  if (list.empty()) return ::operator new(SizeClass(size) * kGrain);
  void* block = list.back();
  list.pop_back();
  return block;
}

void PooledFree(void* block, std::size_t size) noexcept {
  if (!kPool || size > kPooledMax || t_pool_state != 1) {
    ::operator delete(block);
    return;
  }
  try {
    ThisThreadsPool().free[SizeClass(size)].push_back(block);
  } catch (...) {
    ::operator delete(block);  // no room to keep it
  }
}

}  // namespace engine
