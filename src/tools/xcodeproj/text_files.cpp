#include "src/tools/xcodeproj/text_files.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "src/tools/xcodeproj/record_containers.h"

namespace shell::xcodeproj {

namespace {

std::string Errno() { return std::strerror(errno); }

// The file a write to `path` lands in: a symbolic link is followed to its target, so the link
// stays a link.
std::string WriteTarget(const std::string& path) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
  char resolved[PATH_MAX];
  if (realpath(path.c_str(), resolved)) return resolved;
  // A dangling link: its target is created.
  std::error_code ec;
  std::filesystem::path target = std::filesystem::read_symlink(path, ec);
  if (ec) throw XcodeProjectError("cannot read the link " + path + ": " + ec.message());
  if (target.is_relative()) target = std::filesystem::path(path).parent_path() / target;
  return target.string();
}

}  // namespace

std::string StripByteOrderMark(std::string text) {
  if (text.size() >= 3 && static_cast<unsigned char>(text[0]) == 0xEF && static_cast<unsigned char>(text[1]) == 0xBB &&
      static_cast<unsigned char>(text[2]) == 0xBF)
    text.erase(0, 3);
  return text;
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
  constexpr uintptr_t kPage = 4096;
  const uintptr_t from = (reinterpret_cast<uintptr_t>(data) + kPage - 1) & ~(kPage - 1);
  const uintptr_t to = (reinterpret_cast<uintptr_t>(data) + bytes) & ~(kPage - 1);
  if (to > from + 16 * kPage) madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE);
#else
  (void)data;
  (void)bytes;
#endif
}

std::string ReadTextFile(const std::string& path) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw XcodeProjectError("cannot open " + path + ": " + Errno());
  std::string out;
  struct stat st;
  size_t expected = 0;
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) expected = static_cast<size_t>(st.st_size);
  // Read straight into the text; a file that grows meanwhile is read to its end all the same
  // (the text grows only once the expected size is read and more follows).
  out.reserve(expected + 1);
  AdviseLargePages(out.data(), out.capacity());
  PreparePagesForWriting(out.data(), expected);
  out.resize(expected);
  size_t got = 0;
  char probe[4096];
  while (true) {
    const bool full = got == out.size();
    ssize_t n = full ? read(fd, probe, sizeof probe) : read(fd, out.data() + got, out.size() - got);
    if (n < 0) {
      if (errno == EINTR) continue;
      std::string why = Errno();
      close(fd);
      throw XcodeProjectError("cannot read " + path + ": " + why);
    }
    if (n == 0) break;
    if (full) {
      out.append(probe, static_cast<size_t>(n));
      out.resize(std::max(out.size(), got + (got >> 1)));
    }
    got += static_cast<size_t>(n);
  }
  close(fd);
  out.resize(got);
  return StripByteOrderMark(std::move(out));
}

MappedTextFile::MappedTextFile(const std::string& path) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw XcodeProjectError("cannot open " + path + ": " + Errno());
  struct stat st;
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
    const size_t size = static_cast<size_t>(st.st_size);
    void* p = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (p != MAP_FAILED) {
      base_ = static_cast<char*>(p);
      mapped_ = size;
    }
  }
  close(fd);
  if (!base_) {
    read_ = ReadTextFile(path);
    text_ = read_;
    return;
  }
  text_ = std::string_view(base_, mapped_);
  if (text_.size() >= 3 && static_cast<unsigned char>(text_[0]) == 0xEF && static_cast<unsigned char>(text_[1]) == 0xBB &&
      static_cast<unsigned char>(text_[2]) == 0xBF)
    text_.remove_prefix(3);
}

MappedTextFile::~MappedTextFile() {
  if (base_) munmap(base_, mapped_);
}

// The mapping is kept in parts: the pages being read (from `released_` to `ready_`) and the
// rest, marked for random reading. The system maps a file it holds in large pieces a whole piece
// at a fault, but never past the part the fault is in: so only the pages being read are in
// memory, however the file is cached.
void MappedTextFile::ReleaseBefore(size_t offset, size_t ahead) {
  if (!base_) return;
  constexpr size_t kPage = 4096;
  const size_t at = std::min(static_cast<size_t>(text_.data() - base_) + offset, mapped_);
  const size_t to = at & ~(kPage - 1);
  if (!started_) {
    madvise(base_, mapped_, MADV_RANDOM);
    started_ = true;
  }
  if (to > released_) {
    const size_t end = std::min(to, ready_);
    if (end > released_) {
      madvise(base_ + released_, end - released_, MADV_DONTNEED);
      madvise(base_ + released_, end - released_, MADV_RANDOM);
    }
    released_ = to;
    ready_ = std::max(ready_, to);
  }
  const size_t from = ready_, end = std::min(mapped_, ((at + ahead) + kPage - 1) & ~(kPage - 1));
  if (end > from) {
    madvise(base_ + from, end - from, MADV_NORMAL);
#ifdef MADV_POPULATE_READ
    madvise(base_ + from, end - from, MADV_POPULATE_READ);  // only advice
#endif
    ready_ = end;
  }
}

void WriteTextFile(const std::string& path, const std::string& text) {
  WriteTextFileBy(path, [&](const TextPieceWriter& put) { put(text); });
}

void WriteTextFileBy(const std::string& path, const std::function<void(const TextPieceWriter&)>& produce) {
  const std::string target = WriteTarget(path);
  // The new file keeps the old one's permissions (a new file gets the usual ones).
  struct stat st;
  bool existed = stat(target.c_str(), &st) == 0;
  std::string tmp = target + ".tmpXXXXXX";
  int fd = mkstemp(tmp.data());
  if (fd < 0) throw XcodeProjectError("cannot create a temporary file beside " + target + ": " + Errno());
  auto fail = [&](const std::string& what) {
    std::string why = Errno();
    close(fd);
    fd = -1;
    unlink(tmp.c_str());
    throw XcodeProjectError(what + ": " + why);
  };
  mode_t mode;
  if (existed) {
    mode = st.st_mode & 07777;
  } else {
    mode_t mask = umask(0);
    umask(mask);
    mode = 0666 & ~mask;
  }
  if (fchmod(fd, mode) != 0) fail("cannot set the mode of " + tmp);
  // What has been written and how much of it is on its way to the disk: the disk takes the text
  // while the rest is made, and the flush at the end waits for the last pieces only.
  off_t written = 0, started = 0;
  auto put = [&](std::string_view text) {
    size_t done = 0;
    while (done < text.size()) {
      ssize_t n = write(fd, text.data() + done, text.size() - done);
      if (n < 0) {
        if (errno == EINTR) continue;
        fail("cannot write " + tmp);
      }
      done += static_cast<size_t>(n);
    }
    written += static_cast<off_t>(text.size());
#ifdef SYNC_FILE_RANGE_WRITE
    constexpr off_t kStep = 4 << 20;
    if (written - started >= kStep) {
      sync_file_range(fd, started, written - started, SYNC_FILE_RANGE_WRITE);  // only starts the write-back
      started = written;
    }
#endif
  };
  try {
    produce(put);
  } catch (const XcodeProjectError&) {
    // A failed write has closed and removed the file already.
    if (fd >= 0) {
      close(fd);
      unlink(tmp.c_str());
    }
    throw;
  } catch (...) {
    close(fd);
    unlink(tmp.c_str());
    throw;
  }
  // On disk before it replaces the old file, so a crash leaves one whole file or the other.
  if (fsync(fd) != 0) fail("cannot flush " + tmp);
  if (close(fd) != 0) {
    unlink(tmp.c_str());
    throw XcodeProjectError("cannot close " + tmp + ": " + Errno());
  }
  if (rename(tmp.c_str(), target.c_str()) != 0) {
    std::string why = Errno();
    unlink(tmp.c_str());
    throw XcodeProjectError("cannot replace " + target + ": " + why);
  }
  std::string folder = std::filesystem::path(target).parent_path().string();
  int dir = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    fsync(dir);
    close(dir);
  }
}

}  // namespace shell::xcodeproj
