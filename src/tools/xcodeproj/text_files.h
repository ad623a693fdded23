#pragma once
// UTF-8 text files: read whole (a byte-order mark is dropped), written whole without one.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace shell::xcodeproj {

// Raises XcodeProjectError when the file cannot be read.
std::string ReadTextFile(const std::string& path);
// A text file's characters as they stand on disk, mapped (no copy) where the system can, else
// read whole; a byte-order mark is dropped. Pages already read may be given back as the reader
// goes on: what is needed again is read again from the file.
class MappedTextFile {
 public:
  // Raises XcodeProjectError when the file cannot be read.
  explicit MappedTextFile(const std::string& path);
  MappedTextFile(const MappedTextFile&) = delete;
  MappedTextFile& operator=(const MappedTextFile&) = delete;
  ~MappedTextFile();

  std::string_view text() const { return text_; }
  // Gives back the pages of the mapping that lie wholly before `offset` of the text, and asks
  // for the next `ahead` bytes to be made ready (a no-op for a file read whole).
  void ReleaseBefore(size_t offset, size_t ahead);

 private:
  char* base_ = nullptr;
  size_t mapped_ = 0;
  size_t released_ = 0;  // bytes from the mapping's start given back
  size_t ready_ = 0;     // bytes from the mapping's start made ready
  bool started_ = false;
  std::string read_;     // the text of a file that is not mapped
  std::string_view text_;
};

// Writes a temporary file beside the target, flushes it to disk and renames it over the target,
// so a failed write leaves the old file as it was. The file keeps its mode; a symbolic link is
// written through to its target and stays a link. Raises XcodeProjectError on failure.
void WriteTextFile(const std::string& path, const std::string& text);
// The same, with the text made piece by piece: `produce` hands each piece to the writer it is
// given, in order. An exception from `produce` removes the temporary file (the target stays as
// it was) and passes on.
using TextPieceWriter = std::function<void(std::string_view)>;
void WriteTextFileBy(const std::string& path, const std::function<void(const TextPieceWriter&)>& produce);
// Asks the system to back a large buffer that is not yet touched with large pages where it
// can (fewer page faults for the megabytes of a big project); a no-op below 16 MB.
void AdviseLargePages(const void* data, size_t bytes);
// Makes the pages of a buffer that is about to be written whole ready in one call instead of a
// fault each (only advice: where the system cannot, they fault in as they are written).
void PreparePagesForWriting(void* data, size_t bytes);
// Strips a leading UTF-8 byte-order mark.
std::string StripByteOrderMark(std::string text);

}  // namespace shell::xcodeproj
