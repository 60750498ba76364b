// Counts the heap allocations (global operator new) made on the calling thread while a counter
// is alive, for the checks that per-frame routines allocate nothing after their start. The
// replacement operators live in allocation_counter.cpp and forward to malloc and free; builds
// under AddressSanitizer keep the sanitizer's operators and cannot count.
#pragma once
#include <cstdint>

namespace testing_support {

class AllocationCounter {
 public:
  AllocationCounter();
  ~AllocationCounter();
  AllocationCounter(const AllocationCounter&) = delete;
  AllocationCounter& operator=(const AllocationCounter&) = delete;

  // False where the operators are not replaced (sanitizer builds): Count stays 0.
  static bool Available();
  // Allocations on this thread since construction.
  int64_t Count() const;

 private:
  int64_t start_;
};

}  // namespace testing_support
