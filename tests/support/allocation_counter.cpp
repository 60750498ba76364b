// The counting global operator new/delete behind AllocationCounter. Counting is per thread and only
// while some counter is alive on it. Under AddressSanitizer the operators are left to the
// sanitizer (it checks new/delete pairing across the whole binary) and counting is unavailable.
#include "support/allocation_counter.h"

#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define DONUT_COUNT_ALLOCATIONS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define DONUT_COUNT_ALLOCATIONS 0
#endif
#endif
#ifndef DONUT_COUNT_ALLOCATIONS
#define DONUT_COUNT_ALLOCATIONS 1
#endif

namespace {

thread_local int64_t allocations = 0;
thread_local int counters_alive = 0;

}  // namespace

#if DONUT_COUNT_ALLOCATIONS
namespace {

void* Allocate(std::size_t size) noexcept {
  if (counters_alive > 0) ++allocations;
  return std::malloc(size ? size : 1);
}
void* AllocateOrThrow(std::size_t size) {
  if (void* p = Allocate(size)) return p;
  throw std::bad_alloc();
}

}  // namespace

// Every unaligned form, so that no pair mixes this allocator with the library's.
void* operator new(std::size_t size) { return AllocateOrThrow(size); }
void* operator new[](std::size_t size) { return AllocateOrThrow(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
#endif

namespace testing_support {

bool AllocationCounter::Available() { return DONUT_COUNT_ALLOCATIONS != 0; }
AllocationCounter::AllocationCounter() : start_(allocations) { ++counters_alive; }
AllocationCounter::~AllocationCounter() { --counters_alive; }
int64_t AllocationCounter::Count() const { return allocations - start_; }

}  // namespace testing_support
