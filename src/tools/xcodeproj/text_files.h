#pragma once
// UTF-8 text files: read whole (a byte-order mark is dropped), written whole without one.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace shell::xcodeproj {

// Raises XcodeProjectError when the file cannot be read.
std::string ReadTextFile(const std::string& path);
// A text file's characters read whole into memory of their own, a byte-order mark dropped,
// whose pages a reader may give back as it passes them: the file is then never held whole
// beside what is made of it. Pages given back read as zeros until Restore reads them again
// from the file (which stays open for that), as an error message that counts lines from the
// start needs. Nothing of the file is mapped, so a file cut short by another program meanwhile
// only changes what Restore reads.
class ReleasableTextFile {
 public:
  // Raises XcodeProjectError when the file cannot be read.
  explicit ReleasableTextFile(const std::string& path);
  ReleasableTextFile(const ReleasableTextFile&) = delete;
  ReleasableTextFile& operator=(const ReleasableTextFile&) = delete;
  ~ReleasableTextFile();

  std::string_view text() const { return text_; }
  // Gives back the pages that lie wholly before `offset` of the text (a no-op for a file that
  // is not a regular one, read as a plain text).
  void ReleaseBefore(size_t offset);
  // Reads the pages given back again from the file; false when it cannot (they then stay zero).
  bool Restore();

 private:
  int fd_ = -1;
  char* base_ = nullptr;  // the file's bytes from its start
  size_t mapped_ = 0;     // room at base_
  size_t skip_ = 0;       // a byte-order mark's length
  size_t released_ = 0;   // bytes from base_ given back
  std::string read_;      // the text of a file that is not a regular one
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
// Strips a leading UTF-8 byte-order mark.
std::string StripByteOrderMark(std::string text);

}  // namespace shell::xcodeproj
