// Small heap blocks kept for reuse: the memory of objects that a steady game makes and drops all
// the time (routine frames, tweens, bodies added in play), so that after warm-up they
// cost no allocation; a block freed by one kind of object serves the next of any kind of its size.
// Blocks are kept per thread, by 64-byte size class up to 2 KiB; larger ones go to the heap. A size
// class that runs out makes blocks ahead of need (as many again as are out), so that a peak up to
// twice the last one costs no allocation.
// Sanitizer builds use the heap for every block, so that use-after-free checks still see each object.
#pragma once
#include <cstddef>
#include <new>

namespace engine {

void* PooledAllocate(std::size_t size);
void PooledFree(void* block, std::size_t size) noexcept;

// For std::allocate_shared: the object and its count share one pooled block.
template <class T>
struct PoolAllocator {
  using value_type = T;
  PoolAllocator() = default;
  template <class U>
  PoolAllocator(const PoolAllocator<U>&) {}
  T* allocate(std::size_t n) { return static_cast<T*>(PooledAllocate(n * sizeof(T))); }
  void deallocate(T* p, std::size_t n) noexcept { PooledFree(p, n * sizeof(T)); }
  template <class U>
  bool operator==(const PoolAllocator<U>&) const { return true; }
};

// Base of a class whose objects live in pooled blocks. With a virtual destructor, the size that
// reaches the delete is that of the most derived class.
struct Pooled {
  static void* operator new(std::size_t size) { return PooledAllocate(size); }
  static void operator delete(void* block, std::size_t size) noexcept { PooledFree(block, size); }
};

}  // namespace engine
