/*
 * Maps, advises on and gives back anonymous pages through mmap, munmap and madvise, and moves
 * pages that one buffer is done with under another. In the recycler, Take queues ranges at the
 * back while Place and the bound consume them from first_ on, both through TakeFromOldest, which
 * keeps held_ equal to the bytes still queued. Once a move fails, unable_ stays set and later
 * pages are dropped at once.
 */
#include "src/tools/xcodeproj/page_memory.h"

#include <sys/mman.h>

#include <algorithm>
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
  // Rounds inwards, so that no neighbouring memory is advised: 20 MB starting at 3 MB gives the
  // range from 4 MB to 22 MB.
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
  // Sixteen whole pages or fewer are left to fault in as they are written.
  if (to > from + 16 * kPageSize) madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE);
#else
  (void)data;
  (void)bytes;
#endif
}

void PageRecycler::Take(char* pages, size_t bytes) {
  if (!bytes) return;
#ifdef MREMAP_DONTUNMAP
  if (!unable_) {
    if (!ranges_.empty() && first_ < ranges_.size() && ranges_.back().pages + ranges_.back().bytes == pages)
      ranges_.back().bytes += bytes;
    else
      ranges_.push_back(Range{pages, bytes});
    held_ += bytes;
    // The oldest beyond the bound go back to the system.
    while (held_ > most_ && first_ < ranges_.size()) {
      Range& r = ranges_[first_];
      // With a bound of 8 MB, 9 MB held and an oldest range of 3 MB, only its first 1 MB goes.
      const size_t drop = std::min(r.bytes, held_ - most_);
      // Must come before TakeFromOldest, which moves r.pages past these bytes and may clear the
      // vector r refers to.
      DropPages(r.pages, drop);
      TakeFromOldest(drop);
    }
    return;
  }
#endif
  DropPages(pages, bytes);
}

size_t PageRecycler::Place(char* to, size_t bytes) {
  size_t placed = 0;
#ifdef MREMAP_DONTUNMAP
  while (placed < bytes && first_ < ranges_.size() && !unable_) {
    Range& r = ranges_[first_];
    const size_t n = std::min(r.bytes, bytes - placed);
    // The pages leave their old place mapped and empty (it reads as zeros), as given back.
    void* moved = mremap(r.pages, n, n, MREMAP_MAYMOVE | MREMAP_FIXED | MREMAP_DONTUNMAP, to + placed);
    if (moved == MAP_FAILED) {
      unable_ = true;
      break;
    }
    placed += n;
    TakeFromOldest(n);
  }
  // Pages already moved have left the queue, so this drops only the rest, and the count returned
  // still holds.
  if (unable_) DropAll();
#else
  (void)to;
  (void)bytes;
#endif
  return placed;
}

void PageRecycler::TakeFromOldest(size_t bytes) {
  Range& r = ranges_[first_];
  r.pages += bytes;
  r.bytes -= bytes;
  held_ -= bytes;
  if (r.bytes) return;
  // Used-up ranges stay in the vector before first_ until the last one is consumed, which spares
  // shifting the others.
  if (++first_ == ranges_.size()) {
    ranges_.clear();
    first_ = 0;
  }
}

void PageRecycler::DropAll() {
  for (size_t i = first_; i < ranges_.size(); ++i) DropPages(ranges_[i].pages, ranges_[i].bytes);
  ranges_.clear();
  first_ = 0;
  held_ = 0;
}

}  // namespace shell::xcodeproj
