// Prints the allocator's large-page option as the front ends' pre-initialiser (app/large_pages.cpp,
// compiled in) left it at the start of the process; the tests set the environment it reads.
#include <mimalloc.h>

#include <cstdio>

int main() {
  std::printf("large_os_pages=%ld\n", mi_option_get(mi_option_large_os_pages));
  return 0;
}
