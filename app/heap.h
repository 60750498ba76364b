// The front ends' heap. A level load makes and frees tens of thousands of small objects, and
// the C library's allocator spent a fifth of a short bot run on them, much of it faulting in
// fresh pages one at a time. The front ends link mimalloc in its place (not in sanitizer builds)
// and ask it for large OS pages, which the kernel grants where it can.
#pragma once

#ifdef DONUT_MIMALLOC
#include <mimalloc.h>
#endif

namespace app {

// First thing in main.
inline void PrepareHeap() {
#ifdef DONUT_MIMALLOC
  mi_option_set(mi_option_large_os_pages, 1);
#endif
}

}  // namespace app
