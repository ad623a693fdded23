#pragma once
// UTF-8 text files: read whole (a byte-order mark is dropped), written whole without one.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "src/tools/xcodeproj/output_text.h"
#include "src/tools/xcodeproj/page_memory.h"

namespace shell::xcodeproj {

// Raises XcodeProjectError when the file cannot be read.
std::string ReadTextFile(const std::string& path);
// A text file's characters read whole into memory of their own, a byte-order mark dropped,
// whose pages a reader may give back as it passes them: the file is then never held whole
// beside what is made of it. A file of more than some megabytes is read on a thread of its own
// past its first stretch, so that a reader can start on the first part while the rest comes in
// (Ready). Pages given back read as zeros until Restore reads them again from the file (which
// stays open for that), as an error message that counts lines from the start needs. Nothing of
// the file is mapped, so a file cut short by another program meanwhile only changes what
// Restore reads.
class ReleasableTextFile {
 public:
  // Raises XcodeProjectError when the file cannot be opened or its first stretch read.
  explicit ReleasableTextFile(const std::string& path);
  ReleasableTextFile(const ReleasableTextFile&) = delete;
  ReleasableTextFile& operator=(const ReleasableTextFile&) = delete;
  ~ReleasableTextFile();

  // The text read so far: at least `want` characters of it, or all of it (`whole`) once the file
  // is read to its end. Raises XcodeProjectError when the rest cannot be read. The characters
  // stay where they are while the file is read, but a file that grew meanwhile is read again
  // whole, elsewhere.
  struct Portion {
    std::string_view text;
    bool whole = false;
  };
  Portion Ready(size_t want);
  // The whole text (waits for the reading to end).
  std::string_view text() { return Ready(SIZE_MAX).text; }
  // How long the text should be, judged by the file's size when it was opened.
  size_t expected() const { return expected_ - skip_; }
  // Gives back the pages that lie wholly before `offset` of the text (a no-op for a file that
  // is not a regular one, read as a plain text). Only pages of the text read so far.
  void ReleaseBefore(size_t offset);
  // Reads the pages given back again from the file, once it is read whole; false when it cannot
  // (they then stay zero).
  bool Restore();
  // The pages given back, kept a while for a buffer of the reader's that would otherwise take
  // fresh ones (the reader's own, like ReleaseBefore).
  PageRecycler* PagesGivenBack() { return &givenBack_; }

 private:
  // The rest of the file after the first stretch, a stretch at a time (on the reading thread).
  void ReadRest();
  // Reads one stretch at `got_`; false once the file is read to its end or a read failed.
  bool ReadStretch(size_t size);
  // After the rest is read: joins the thread, and settles the text or raises the read's error.
  void EndReading();
  // Lets the reading thread on to `want` characters of the text and some way past them.
  void Want(size_t want);

  std::string path_;
  int fd_ = -1;
  char* base_ = nullptr;  // the file's bytes from its start
  size_t mapped_ = 0;     // room at base_
  size_t expected_ = 0;   // the file's size when it was opened
  size_t skip_ = 0;       // a byte-order mark's length
  size_t released_ = 0;   // bytes from base_ given back
  // The pages given back and not yet taken: a release step's worth at most.
  static constexpr size_t kPagesKeptUpTo = size_t{128} << 10;
  PageRecycler givenBack_{kPagesKeptUpTo};
  std::string read_;      // the text of a file that is not a regular one, or that grew
  std::string_view text_;
  // The reading thread and what it shares: bytes read from base_, bytes from base_ asked for,
  // whether it still reads, and the errno of a failed read.
  std::thread reader_;
  std::mutex mutex_;
  std::condition_variable moreRead_;
  size_t got_ = 0;
  size_t wanted_ = 0;
  bool reading_ = false;
  int error_ = 0;
};

// Writes a temporary file beside the target, flushes it to disk and renames it over the target,
// so a failed write leaves the old file as it was. The file keeps its mode; a symbolic link is
// written through to its target and stays a link. Raises XcodeProjectError on failure.
void WriteTextFile(const std::string& path, const std::string& text);
// The same, with the text made piece by piece: `produce` hands each piece to the writer it is
// given, in order. An exception from `produce` removes the temporary file (the target stays as
// it was) and passes on.
using TextPieceWriter = TextPieceSink;
void WriteTextFileBy(const std::string& path, const std::function<void(const TextPieceWriter&)>& produce);
// Strips a leading UTF-8 byte-order mark.
std::string StripByteOrderMark(std::string text);

}  // namespace shell::xcodeproj
