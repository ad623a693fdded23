#pragma once
// Memory of the project editor's own pages, for the buffers of a large project (a decode's text
// store, its containers' arena, the file being read): address space that costs nothing until it
// is touched, advice on how to back it, and its pages given back.

#include <cstddef>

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

}  // namespace shell::xcodeproj
