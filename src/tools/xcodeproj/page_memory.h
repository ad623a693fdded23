#pragma once
// Memory of the project editor's own pages, for the buffers of a large project (a decode's text
// store, its containers' arena, the file being read): address space that costs nothing until it
// is touched, advice on how to back it, and its pages given back.

#include <cstddef>
#include <vector>

namespace shell::xcodeproj {

constexpr size_t kPageSize = 4096;
inline size_t PageRounded(size_t n) { return (n + kPageSize - 1) & ~(kPageSize - 1); }

// `bytes` (a multiple of kPageSize) of fresh zeroed pages, readable and writable, given back with
// FreePages; null when the system has none to give.
char* MapFreshPages(size_t bytes);
void FreePages(void* pages, size_t bytes);
// Gives back the pages of a range of fresh pages (they read as zeros afterwards).
void DropPages(void* pages, size_t bytes);
// Asks the system to back a large buffer that is not yet touched with large pages where it
// can (fewer page faults for the megabytes of a big project); a no-op below 16 MB.
void AdviseLargePages(const void* data, size_t bytes);
// Makes the pages of a buffer that is about to be written whole ready in one call instead of a
// fault each (only advice: where the system cannot, they fault in as they are written).
void PreparePagesForWriting(void* data, size_t bytes);

// Pages one buffer is done with, kept for another buffer that would otherwise take fresh ones:
// they are moved to their new place with what they hold (no clearing, no page faults), and read
// as zeros where they were, as pages given back do. Both sides are fresh private pages (of
// MapFreshPages). It holds at most a given number of bytes: beyond it the oldest are given back
// to the system.
class PageRecycler {
 public:
  explicit PageRecycler(size_t most) : most_(most) {}
  PageRecycler(const PageRecycler&) = delete;
  PageRecycler& operator=(const PageRecycler&) = delete;
  ~PageRecycler() { DropAll(); }

  // Takes the whole pages of [pages, pages + bytes); they are dropped at once where the system
  // cannot move pages.
  void Take(char* pages, size_t bytes);
  // Moves pages taken to [to, to + bytes) (whole pages, none of them in use yet), from `to` on,
  // as many as it holds; the bytes placed.
  size_t Place(char* to, size_t bytes);
  // Gives back every page held.
  void DropAll();

 private:
  struct Range {
    char* pages;
    size_t bytes;
  };
  // Takes that many bytes off the front of the oldest range (the held ones are forgotten once
  // none is left).
  void TakeFromOldest(size_t bytes);

  std::vector<Range> ranges_;  // oldest first, from first_
  size_t first_ = 0;
  size_t held_ = 0;
  const size_t most_;
  bool unable_ = false;  // the system cannot move pages
};

}  // namespace shell::xcodeproj
