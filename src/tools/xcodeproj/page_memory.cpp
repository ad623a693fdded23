#include "src/tools/xcodeproj/page_memory.h"

#include <sys/mman.h>

#include <cstdint>

namespace shell::xcodeproj {

char* MapFreshPages(size_t bytes) {
  void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  return p == MAP_FAILED ? nullptr : static_cast<char*>(p);
}

void FreePages(void* pages, size_t bytes) {
  if (pages) munmap(pages, bytes);
}

void DropPages(void* pages, size_t bytes) {
  if (bytes) madvise(pages, bytes, MADV_DONTNEED);
}

void AdviseLargePages(const void* data, size_t bytes) {
#ifdef MADV_HUGEPAGE
  // Below some megabytes the pages a large one rounds up to would weigh more than the faults
  // it saves.
  if (bytes < (size_t{16} << 20)) return;
  constexpr uintptr_t kLarge = uintptr_t{2} << 20;
  const uintptr_t from = (reinterpret_cast<uintptr_t>(data) + kLarge - 1) & ~(kLarge - 1);
  const uintptr_t to = (reinterpret_cast<uintptr_t>(data) + bytes) & ~(kLarge - 1);
  if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);  // only advice
#else
  (void)data;
  (void)bytes;
#endif
}

void PreparePagesForWriting(void* data, size_t bytes) {
#ifdef MADV_POPULATE_WRITE
  const uintptr_t from = PageRounded(reinterpret_cast<uintptr_t>(data));
  const uintptr_t to = (reinterpret_cast<uintptr_t>(data) + bytes) & ~uintptr_t{kPageSize - 1};
  if (to > from + 16 * kPageSize) madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE);
#else
  (void)data;
  (void)bytes;
#endif
}

}  // namespace shell::xcodeproj
