// Backs the allocator's arenas with the kernel's transparent huge pages. A level load touches some
// 15 MB of fresh heap, and taking it 4 KiB at a time made the page faults a tenth of a one-level
// launch. The option must be set before the first allocation maps the allocator's first arena, so
// it is set from the executable's pre-initialisers, which run before any library's constructor.
// MIMALLOC_LARGE_OS_PAGES in the environment still decides when it is set.
#include <mimalloc.h>

#include <cstdlib>

namespace {

void UseLargePages(int, char**, char**) {
  if (std::getenv("MIMALLOC_LARGE_OS_PAGES") == nullptr) mi_option_set(mi_option_large_os_pages, 1);
}

[[gnu::section(".preinit_array"), gnu::used]] void (*const kUseLargePages)(int, char**, char**) = UseLargePages;

}  // namespace
