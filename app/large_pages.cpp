// Backs the allocator's arenas with the kernel's transparent huge pages. A level load touches some
// 15 MB of fresh heap, and taking it 4 KiB at a time made the page faults a tenth of a one-level
// launch. The option must be set before the first allocation maps the allocator's first arena, so
// it is set from the executable's pre-initialisers, which run before any library's constructor.
// MIMALLOC_LARGE_OS_PAGES in the environment still decides when it is set. The environment is read
// from the pre-initialiser's own argument: the C library sets up what getenv reads only after these
// run.
#include <mimalloc.h>

#include <cstring>
#include <string_view>

namespace {

void UseLargePages(int, char**, char** env) {
  constexpr std::string_view kSetting = "MIMALLOC_LARGE_OS_PAGES=";
  for (char** e = env; e && *e; ++e)
    if (std::strncmp(*e, kSetting.data(), kSetting.size()) == 0) return;
  mi_option_set(mi_option_large_os_pages, 1);
}

[[gnu::section(".preinit_array"), gnu::used]] void (*const kUseLargePages)(int, char**, char**) = UseLargePages;

}  // namespace
