#include "src/tools/xcodeproj/text_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <system_error>
#include <thread>
#include <vector>

#include "src/tools/xcodeproj/page_memory.h"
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

// Reads from fd into `to` until `n` bytes are read or the file ends, adding them to `got`;
// false on a read error (errno tells which). From the file's position, or from offset `at`.
bool ReadUpTo(int fd, char* to, size_t n, size_t& got, off_t at = -1) {
  for (size_t done = 0; done < n;) {
    const ssize_t r = at < 0 ? read(fd, to + done, n - done)
                             : pread(fd, to + done, n - done, at + static_cast<off_t>(done));
    if (r < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (r == 0) break;
    done += static_cast<size_t>(r);
    got += static_cast<size_t>(r);
  }
  return true;
}

size_t ByteOrderMarkLength(std::string_view text) {
  return text.size() >= 3 && static_cast<unsigned char>(text[0]) == 0xEF &&
                 static_cast<unsigned char>(text[1]) == 0xBB && static_cast<unsigned char>(text[2]) == 0xBF
             ? 3
             : 0;
}

// The pieces of a file being written, in order; from the second piece on, on a thread of its
// own, so that the maker of the text goes on while the system copies a piece and starts it on
// its way to the disk. A piece handed over with its storage is written from there; one that is
// only shown is copied to be handed over (pieces are some tens of kilobytes). A large one is
// written where it is shown, once those before it are.
class PieceWriter {
 public:
  explicit PieceWriter(int fd) : fd_(fd) {}
  PieceWriter(const PieceWriter&) = delete;
  PieceWriter& operator=(const PieceWriter&) = delete;
  ~PieceWriter() { Stop(); }

  // False once a write has failed (errno tells why).
  bool Put(std::string_view piece) {
    if (!Started(piece.size())) return Write(piece);
    std::unique_lock<std::mutex> lock(mutex_);
    if (piece.size() > kHandedOverUpTo) return WriteAfterThePending(lock, piece);
    if (!WaitForRoom(lock)) return Failed();
    std::string copy = TakeSpare();
    lock.unlock();
    copy.assign(piece);
    const size_t size = copy.size();
    return Pend(lock, std::move(copy), size);
  }
  // The same for the first `size` characters of `storage`, handed over with it; `back` gets the
  // storage to fill next (all of it room; none may be left).
  bool Hand(std::string storage, size_t size, std::string* back) {
    const std::string_view piece(storage.data(), size);
    if (!Started(size)) {
      const bool ok = Write(piece);
      *back = std::move(storage);
      return ok;
    }
    std::unique_lock<std::mutex> lock(mutex_);
    if (size > kHandedOverUpTo) {
      const bool ok = WriteAfterThePending(lock, piece);
      *back = std::move(storage);
      return ok;
    }
    if (!WaitForRoom(lock)) return Failed();
    *back = TakeSpare();
    return Pend(lock, std::move(storage), size);
  }
  // Waits until every piece handed over is written; false when a write failed (errno tells why).
  bool Finish() {
    if (!thread_.joinable()) return true;
    bool ok;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      changed_.wait(lock, [&] { return error_ || (!pendingCount_ && !busy_); });
      ok = !error_ || Failed();
    }
    const int saved = errno;
    Stop();
    errno = saved;
    return ok;
  }
  // Ends the thread; pieces not yet written are dropped.
  void Stop() {
    if (!thread_.joinable()) return;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
      pendingCount_ = 0;
    }
    changed_.notify_all();
    thread_.join();
  }

 private:
  static constexpr size_t kHandedOverUpTo = size_t{1} << 20;
  static constexpr size_t kMostPending = 2;

  struct Piece {
    std::string storage;
    size_t size = 0;  // the piece: the first characters of its storage
  };

  bool Failed() {
    errno = error_;
    return false;
  }
  // Whether a piece of this size goes to the thread, started now if need be; false when the
  // piece is to be written where it is given (the first, one of a large size before the thread
  // runs, or any when no thread could be started).
  bool Started(size_t size) {
    if (thread_.joinable()) return true;
    if (!written_ || size > kHandedOverUpTo || alone_) return false;
    // Room for every piece's storage at once (the encoder's, those pending and the one being
    // written): the thread allocates nothing.
    spare_.reserve(kMostPending + 2);
    try {
      thread_ = std::thread([this] { Run(); });
    } catch (const std::system_error&) {
      // No thread to be had (the system is out of them): every piece is written here, as
      // the first one was.
      alone_ = true;
      return false;
    }
    return true;
  }
  // A large piece, written here once those before it are (the thread waits for the next piece
  // meanwhile).
  bool WriteAfterThePending(std::unique_lock<std::mutex>& lock, std::string_view piece) {
    changed_.wait(lock, [&] { return error_ || (!pendingCount_ && !busy_); });
    if (error_) return Failed();
    return Write(piece);
  }
  bool WaitForRoom(std::unique_lock<std::mutex>& lock) {
    changed_.wait(lock, [&] { return error_ || pendingCount_ < kMostPending; });
    return !error_;
  }
  // Storage a written piece has left (none when all are in use), under the lock.
  std::string TakeSpare() {
    std::string spare;
    if (!spare_.empty()) {
      spare = std::move(spare_.back());
      spare_.pop_back();
    }
    return spare;
  }
  // Hands a piece to the thread; the lock is taken if not held, and left unlocked.
  bool Pend(std::unique_lock<std::mutex>& lock, std::string storage, size_t size) {
    if (!lock.owns_lock()) lock.lock();
    pending_[(firstPending_ + pendingCount_++) % kMostPending] = Piece{std::move(storage), size};
    lock.unlock();
    changed_.notify_all();
    return true;
  }
  // Writes a piece whole; false on failure (errno tells why).
  bool Write(std::string_view piece) {
    size_t done = 0;
    while (done < piece.size()) {
      ssize_t n = write(fd_, piece.data() + done, piece.size() - done);
      if (n < 0) {
        if (errno == EINTR) continue;
        return false;
      }
      done += static_cast<size_t>(n);
    }
    written_ += static_cast<off_t>(piece.size());
#ifdef SYNC_FILE_RANGE_WRITE
    // The disk takes the text while the rest is made: the flush at the end waits for the last
    // pieces only.
    constexpr off_t kStep = 1 << 20;
    if (written_ - started_ >= kStep) {
      sync_file_range(fd_, started_, written_ - started_, SYNC_FILE_RANGE_WRITE);  // only starts the write-back
      started_ = written_;
    }
#endif
    return true;
  }
  void Run() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (true) {
      changed_.wait(lock, [&] { return stop_ || pendingCount_; });
      if (stop_) return;
      Piece piece = std::move(pending_[firstPending_]);
      firstPending_ = (firstPending_ + 1) % kMostPending;
      --pendingCount_;
      busy_ = true;
      lock.unlock();
      const bool ok = Write(std::string_view(piece.storage.data(), piece.size));
      const int why = errno;
      lock.lock();
      busy_ = false;
      if (!ok) {
        error_ = why ? why : EIO;
        pendingCount_ = 0;
      }
      spare_.push_back(std::move(piece.storage));
      changed_.notify_all();
    }
  }

  const int fd_;
  // What has been written and how much of it is on its way to the disk (the writing side's own).
  off_t written_ = 0;
  off_t started_ = 0;
  std::mutex mutex_;
  std::condition_variable changed_;
  // The pieces handed over and not yet taken, in order from firstPending_; the storage of those
  // written, free to fill again.
  Piece pending_[kMostPending];
  size_t firstPending_ = 0;
  size_t pendingCount_ = 0;
  std::vector<std::string> spare_;
  int error_ = 0;      // errno of a failed write
  bool busy_ = false;  // a piece is being written
  bool stop_ = false;
  bool alone_ = false;  // no thread could be started: pieces are written where handed over
  std::thread thread_;
};

// The writer that a maker of the pieces is given: a failed write raises (its file removed).
class FileWriterFor final : public TextPieceWriter {
 public:
  FileWriterFor(PieceWriter& writer, const std::function<void()>& failed) : writer_(writer), failed_(failed) {}
  void operator()(std::string_view piece) const override {
    if (!writer_.Put(piece)) failed_();
  }
  std::string Hand(std::string storage, size_t size) const override {
    std::string back;
    if (!writer_.Hand(std::move(storage), size, &back)) failed_();
    return back;
  }

 private:
  PieceWriter& writer_;
  const std::function<void()>& failed_;
};

}  // namespace

std::string StripByteOrderMark(std::string text) {
  text.erase(0, ByteOrderMarkLength(text));
  return text;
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
  bool ok = ReadUpTo(fd, out.data(), expected, got);
  if (ok && got == expected) {
    char probe[4096];
    while (ok) {
      size_t n = 0;
      ok = ReadUpTo(fd, probe, sizeof probe, n);
      if (n == 0) break;
      out.resize(got);
      out.append(probe, n);
      got += n;
    }
  }
  if (!ok) {
    std::string why = Errno();
    close(fd);
    throw XcodeProjectError("cannot read " + path + ": " + why);
  }
  close(fd);
  out.resize(got);
  return StripByteOrderMark(std::move(out));
}

namespace {
// The file is read a stretch at a time: the first one before the constructor returns, the rest
// on the reading thread, each made ready and read in one go.
constexpr size_t kReadStretch = size_t{1} << 20;
// The reading thread keeps no further ahead of what is asked for than this, so that what it reads
// is still in the cache when it is used.
constexpr size_t kReadAhead = 2 * kReadStretch;
// A file of a few stretches is read at once: a thread would gain its decode nothing there, and
// cost it memory.
constexpr size_t kReadOnThreadFrom = 8 * kReadStretch;
}  // namespace

ReleasableTextFile::ReleasableTextFile(const std::string& path) : path_(path) {
  fd_ = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) throw XcodeProjectError("cannot open " + path + ": " + Errno());
  struct stat st;
  if (fstat(fd_, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
    expected_ = static_cast<size_t>(st.st_size);
    // One byte more than expected tells a file that grew meanwhile: it is then read as a text.
    const size_t room = PageRounded(expected_ + 1);
    if ((base_ = MapFreshPages(room))) {
      mapped_ = room;
      // Small pages only: they are given back a stretch at a time (a large page would be split).
      const bool more = ReadStretch(expected_ < kReadOnThreadFrom ? expected_ + 1 : kReadStretch);
      skip_ = ByteOrderMarkLength(std::string_view(base_, got_));
      if (more) {
        reading_ = true;
        try {
          reader_ = std::thread([this] { ReadRest(); });
          return;
        } catch (const std::system_error&) {
          ReadRest();  // no thread to be had: the rest is read here
        }
      }
      try {
        EndReading();
      } catch (...) {
        FreePages(base_, mapped_);
        if (fd_ >= 0) close(fd_);
        throw;
      }
      return;
    }
  }
  close(fd_);
  fd_ = -1;
  expected_ = 0;
  read_ = ReadTextFile(path);
  text_ = read_;
}

ReleasableTextFile::~ReleasableTextFile() {
  if (reader_.joinable()) {
    Want(SIZE_MAX);
    reader_.join();
  }
  givenBack_.DropAll();
  FreePages(base_, mapped_);
  if (fd_ >= 0) close(fd_);
  base_ = nullptr;
  fd_ = -1;
}

bool ReleasableTextFile::ReadStretch(size_t size) {
  const size_t at = got_;
  const size_t n = std::min(size, expected_ + 1 - at);
  PreparePagesForWriting(base_ + at, n);
  size_t got = 0;
  const bool ok = ReadUpTo(fd_, base_ + at, n, got);
  const int why = errno;
  std::lock_guard<std::mutex> lock(mutex_);
  got_ += got;
  if (!ok) error_ = why ? why : EIO;
  // Short of the stretch: the file's end (or more than expected: a file that grew).
  return ok && got == n && got_ <= expected_;
}

void ReleasableTextFile::ReadRest() {
  while (true) {
    {
      std::unique_lock<std::mutex> lock(mutex_);
      moreRead_.wait(lock, [&] { return got_ < wanted_ || got_ - wanted_ < kReadAhead; });
    }
    if (!ReadStretch(kReadStretch)) break;
    moreRead_.notify_all();
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    reading_ = false;
  }
  moreRead_.notify_all();
}

void ReleasableTextFile::EndReading() {
  if (reader_.joinable()) reader_.join();
  if (error_) {
    const std::string why = std::strerror(error_);
    throw XcodeProjectError("cannot read " + path_ + ": " + why);
  }
  if (got_ <= expected_) {
    text_ = std::string_view(base_ + skip_, got_ - skip_);
    return;
  }
  givenBack_.DropAll();
  FreePages(base_, mapped_);
  base_ = nullptr;
  mapped_ = 0;
  got_ = 0;
  released_ = 0;  // the text read again gives nothing back: there is nothing to restore
  close(fd_);
  fd_ = -1;
  read_ = ReadTextFile(path_);
  text_ = read_;
}

void ReleasableTextFile::Want(size_t want) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    const size_t at = want > SIZE_MAX - skip_ ? SIZE_MAX : skip_ + want;
    if (at <= wanted_) return;
    wanted_ = at;
  }
  moreRead_.notify_all();
}

ReleasableTextFile::Portion ReleasableTextFile::Ready(size_t want) {
  if (reader_.joinable()) {
    Want(want);
    std::unique_lock<std::mutex> lock(mutex_);
    moreRead_.wait(lock, [&] { return !reading_ || got_ - skip_ >= want; });
    if (reading_) return {std::string_view(base_ + skip_, got_ - skip_), false};
    lock.unlock();
    EndReading();
  }
  return {text_, true};
}

void ReleasableTextFile::ReleaseBefore(size_t offset) {
  if (!base_) return;
  size_t ready;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    ready = got_ - skip_;
  }
  const size_t to = std::min(skip_ + std::min(offset, ready), mapped_) & ~(kPageSize - 1);
  if (to <= released_) return;
  givenBack_.Take(base_ + released_, to - released_);
  released_ = to;
}

bool ReleasableTextFile::Restore() {
  Ready(SIZE_MAX);
  givenBack_.DropAll();
  size_t got = 0;
  if (!ReadUpTo(fd_, base_, released_, got, 0) || got < released_) return false;
  released_ = 0;
  return true;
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
  PieceWriter writer(fd);
  auto fail = [&](const std::string& what) {
    std::string why = Errno();
    writer.Stop();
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
  const std::function<void()> failedWrite = [&] { fail("cannot write " + tmp); };
  const FileWriterFor put(writer, failedWrite);
  try {
    produce(put);
  } catch (const XcodeProjectError&) {
    // A failed write has closed and removed the file already.
    if (fd >= 0) {
      writer.Stop();
      close(fd);
      unlink(tmp.c_str());
    }
    throw;
  } catch (...) {
    writer.Stop();
    close(fd);
    unlink(tmp.c_str());
    throw;
  }
  if (!writer.Finish()) fail("cannot write " + tmp);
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
