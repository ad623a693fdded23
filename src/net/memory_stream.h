#pragma once
// MemoryStream: an in-memory byte stream with one position, either growable (owns its bytes) or
// fixed-size (over an owned array or over the caller's bytes, read and written in place).
// Writes past the end of a fixed-size stream throw StreamError and write nothing; reads return at
// most the remaining bytes. Every operation after Close throws StreamClosedError.
//
// A growable stream reserves by need: it grows to the larger of what the write needs and twice
// its capacity, and never clears the new room (every byte below the length has been written).
// The fixed-width paths (WriteSpan, ReadSpan) are inline and touch only the position: a write
// past the length extends it implicitly (the length is the larger of the recorded length and the
// position), and a closed stream has no room at all, so both fail over to the slow paths, which
// do the checks.

#include <bit>
#include <cstdint>
#include <cstring>
#include <new>
#include <span>
#include <stdexcept>
#include <type_traits>
#include <utility>

#include "src/net/names.h"
#include "src/net/raw_bytes.h"
#include "src/util/bytes.h"

namespace shell {

// A byte type of its own for the fixed-width paths: the compiler then knows that a value stored
// into the stream's bytes never changes the stream's own fields (a char store might alias
// anything, forcing every field to be read again after each value). The bytes are otherwise
// accessed as unsigned char, which aliases every type, so the order of accesses is kept.
enum class Octet : std::uint8_t {};

inline std::uint16_t ByteSwap(std::uint16_t v) { return __builtin_bswap16(v); }
inline std::uint32_t ByteSwap(std::uint32_t v) { return __builtin_bswap32(v); }
inline std::uint64_t ByteSwap(std::uint64_t v) { return __builtin_bswap64(v); }

// N stream bytes as one value (one wide store or load of the stream's own byte type).
template <std::size_t N>
struct OctetGroup {
  Octet b[N];
};

// Stores v (N bytes wide) at p, the least significant byte first (little-endian) or last.
template <std::size_t N, bool BigEndian, class U>
inline void StoreOctets(Octet* p, U v) {
  static_assert(std::is_unsigned_v<U> && N == sizeof(U));
  if constexpr (N > 1 && BigEndian != (std::endian::native == std::endian::big)) v = ByteSwap(v);
  *reinterpret_cast<OctetGroup<N>*>(p) = std::bit_cast<OctetGroup<N>>(v);
}
template <std::size_t N, bool BigEndian, class U>
inline U LoadOctets(const Octet* p) {
  static_assert(std::is_unsigned_v<U> && N == sizeof(U));
  U v = std::bit_cast<U>(*reinterpret_cast<const OctetGroup<N>*>(p));
  if constexpr (N > 1 && BigEndian != (std::endian::native == std::endian::big)) v = ByteSwap(v);
  return v;
}

class StreamError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class EndOfStreamError : public StreamError {
 public:
  EndOfStreamError() : StreamError(names::kEndOfStream) {}
};

class StreamClosedError : public StreamError {
 public:
  StreamClosedError() : StreamError(names::kStreamClosed) {}
};

class MemoryStream {
 public:
  // The first room a growable stream takes.
  static constexpr std::size_t kFirstCapacity = 512;

  // Growable, capacity 0.
  MemoryStream() noexcept {}
  // Fixed-size over an array the stream owns.
  explicit MemoryStream(Bytes fixed) : kind_(Kind::FixedBytes) {
    new (&fixed_) Bytes(std::move(fixed));
    SetFixed(fixed_.data(), fixed_.size());
  }
  explicit MemoryStream(RawBytes fixed) : kind_(Kind::FixedRaw) {
    const std::size_t size = fixed.size();
    SetFixed(fixed.Release(), size);
  }
  // Fixed-size over the caller's bytes (not copied; they must outlive the stream).
  explicit MemoryStream(std::span<std::uint8_t> external) : kind_(Kind::External) {
    SetFixed(external.data(), external.size());
  }

  MemoryStream(const MemoryStream&) = delete;
  MemoryStream& operator=(const MemoryStream&) = delete;
  // The moved-from stream is closed.
  MemoryStream(MemoryStream&& other) noexcept { MoveFrom(other); }
  MemoryStream& operator=(MemoryStream&& other) noexcept {
    if (this != &other) {
      Free();
      MoveFrom(other);
    }
    return *this;
  }
  [[gnu::always_inline]] ~MemoryStream() { Free(); }

  std::size_t Length() const { Check(); return static_cast<std::size_t>(End() - begin_); }
  std::size_t Position() const { Check(); return static_cast<std::size_t>(cur_ - begin_); }
  // Positions beyond the end are clamped to the end.
  void SetPosition(std::size_t p) {
    Sync();
    cur_ = p < static_cast<std::size_t>(end_ - begin_) ? begin_ + p : end_;
  }
  std::size_t Remaining() const { Check(); return static_cast<std::size_t>(End() - cur_); }
  bool CanGrow() const { return kind_ == Kind::Growable; }
  bool IsClosed() const { return closed_; }
  void ThrowIfClosed() const { Check(); }

  // Copies up to n bytes to dst; returns the count copied.
  std::size_t Read(std::uint8_t* dst, std::size_t n) {
    Sync();
    const auto left = static_cast<std::size_t>(end_ - cur_);
    const std::size_t count = n < left ? n : left;
    if (count) std::memcpy(dst, cur_, count);
    cur_ += count;
    return count;
  }

  void Write(const std::uint8_t* src, std::size_t n) {
    std::uint8_t* p = WriteSpan(n);
    if (n) std::memcpy(p, src, n);
  }

  // The next n bytes in place, advancing past them; nullptr (and the position at the end) when
  // fewer remain.
  // (The slow paths return where the bytes are and leave the advance to the inline path, so that
  // the compiler keeps the position in a register from one value to the next.)
  const Octet* ReadOctets(std::size_t n) {
    Octet* p = cur_;
    // (Compared as addresses: after fast-path writes the position may be past the recorded end.)
    if (Address(p) + n > Address(end_) || !n) [[unlikely]] {
      p = ReadSlow(n);
      if (!p) return nullptr;
    }
    cur_ = p + n;
    return p;
  }
  // The next n (> 0) bytes in place, advancing past them; fewer remaining throw EndOfStreamError
  // with the position at the end.
  const Octet* ReadFixed(std::size_t n) {
    Octet* p = cur_;
    if (Address(p) + n > Address(end_)) [[unlikely]]
      p = ReadFixedSlow(n);
    cur_ = p + n;
    return p;
  }
  const std::uint8_t* ReadSpan(std::size_t n) { return reinterpret_cast<const std::uint8_t*>(ReadOctets(n)); }

  // Room for the next n bytes, advancing past them (their contents are undefined until written);
  // a fixed-size stream that is too short throws and keeps its position.
  Octet* WriteOctets(std::size_t n) {
    Octet* p = cur_;
    if (Address(p) + n > Address(limit_) || !n) [[unlikely]]
      p = WriteSlow(n);
    cur_ = p + n;
    return p;
  }
  std::uint8_t* WriteSpan(std::size_t n) { return reinterpret_cast<std::uint8_t*>(WriteOctets(n)); }

  // The whole contents, from byte 0 to the length, in place (valid until the next write or Close).
  std::span<const std::uint8_t> View() const {
    Check();
    return {reinterpret_cast<const std::uint8_t*>(begin_), static_cast<std::size_t>(End() - begin_)};
  }
  // A copy of the whole contents.
  Bytes ToArray() const {
    const auto v = View();
    return Bytes(v.begin(), v.end());
  }
  // The whole contents handed over without a copy when the stream owns them in its own storage
  // (a copy otherwise); the stream is then empty: a growable one stays growable, a fixed-size one
  // is then an empty fixed-size stream (so a stream over the caller's bytes never allocates).
  RawBytes Take() {
    Sync();
    const auto length = static_cast<std::size_t>(end_ - begin_);
    const bool growable = kind_ == Kind::Growable;
    RawBytes out;
    if (OwnsRoom() && begin_) {
      out = RawBytes::Adopt(reinterpret_cast<std::uint8_t*>(begin_), length,
                            static_cast<std::size_t>(limit_ - begin_));
      begin_ = nullptr;
    } else {
      out = RawBytes(reinterpret_cast<const std::uint8_t*>(begin_), length);
      Free();
    }
    Clear();
    if (!growable) kind_ = Kind::External;
    return out;
  }

  void Close() {
    Check();
    Free();
    Clear();
    closed_ = true;
  }

 private:
  enum class Kind : std::uint8_t { Growable, FixedBytes, FixedRaw, External };

  static std::uintptr_t Address(const Octet* p) { return reinterpret_cast<std::uintptr_t>(p); }
  // Growable and fixed raw streams own [begin_, limit_), made with new std::uint8_t[].
  bool OwnsRoom() const { return kind_ == Kind::Growable || kind_ == Kind::FixedRaw; }
  void SetFixed(std::uint8_t* data, std::size_t size) {
    begin_ = cur_ = reinterpret_cast<Octet*>(data);
    end_ = limit_ = begin_ + size;
  }
  // The recorded end, or the position when fast-path writes have passed it.
  Octet* End() const { return cur_ > end_ ? cur_ : end_; }
  void Check() const {
    if (closed_) [[unlikely]]
      throw StreamClosedError();
  }
  // Records the end that fast-path writes extended.
  void Sync() {
    Check();
    end_ = End();
  }
  // Where n bytes can be read (the caller advances), or null with the position at the end.
  Octet* ReadSlow(std::size_t n) {
    Sync();
    if (end_ - cur_ >= static_cast<std::ptrdiff_t>(n)) return cur_;
    cur_ = end_;
    return nullptr;
  }
  Octet* ReadFixedSlow(std::size_t n) {
    Octet* p = ReadSlow(n);
    if (!p) throw EndOfStreamError();
    return p;
  }
  // Where n bytes can be written, after growing when needed (the caller advances).
  Octet* WriteSlow(std::size_t n) {
    Sync();
    if (limit_ - cur_ >= static_cast<std::ptrdiff_t>(n)) return cur_;
    if (kind_ != Kind::Growable) ThrowNotExpandable();
    const auto length = static_cast<std::size_t>(end_ - begin_);
    const auto position = static_cast<std::size_t>(cur_ - begin_);
    const Room room = Grow(begin_, length, position + n, static_cast<std::size_t>(limit_ - begin_));
    begin_ = room.bytes;
    end_ = begin_ + length;
    limit_ = begin_ + room.capacity;
    cur_ = begin_ + position;
    return cur_;
  }
  // New room of at least `need` bytes and at least twice `capacity`, holding the first `length`
  // bytes of `old`, which is freed. (Out of line and handed no stream, so that the fast paths keep
  // the stream's fields in registers from one value to the next.)
  struct Room {
    Octet* bytes;
    std::size_t capacity;
  };
  [[gnu::noinline]] static Room Grow(Octet* old, std::size_t length, std::size_t need,
                                     std::size_t capacity) {
    std::size_t next_capacity = capacity * 2;
    if (next_capacity < kFirstCapacity) next_capacity = kFirstCapacity;
    if (next_capacity < need) next_capacity = need;
    auto* next = reinterpret_cast<Octet*>(new std::uint8_t[next_capacity]);  // uninitialised room
    if (length) std::memcpy(next, old, length);
    delete[] reinterpret_cast<std::uint8_t*>(old);
    return {next, next_capacity};
  }
  [[noreturn, gnu::cold, gnu::noinline]] static void ThrowNotExpandable() {
    throw StreamError(names::kStreamNotExpandable);
  }
  // Releases the room the stream owns (and ends the owned array of a fixed one).
  [[gnu::always_inline]] void Free() noexcept {
    if (OwnsRoom()) delete[] reinterpret_cast<std::uint8_t*>(begin_);
    else if (kind_ == Kind::FixedBytes) DropFixed();
    begin_ = nullptr;
  }
  // The owned array goes with a local it is moved into; the moved-from member holds nothing, so
  // its storage is reused without its destructor. (Like the destructor, inline and handing no
  // call the stream's address, so that the stream can live in registers.)
  void DropFixed() noexcept {
    { Bytes dropped(std::move(fixed_)); }
    kind_ = Kind::External;
  }
  void Clear() noexcept {
    begin_ = cur_ = end_ = limit_ = nullptr;
    kind_ = Kind::Growable;
    closed_ = false;
  }
  void MoveFrom(MemoryStream& other) noexcept {
    // (A vector's move keeps its storage, so the pointers stay valid.)
    if (other.kind_ == Kind::FixedBytes) new (&fixed_) Bytes(std::move(other.fixed_));
    begin_ = other.begin_;
    cur_ = other.cur_;
    end_ = other.end_;
    limit_ = other.limit_;
    kind_ = other.kind_;
    closed_ = other.closed_;
    other.Clear();
    other.closed_ = true;
  }

  union {
    Bytes fixed_;  // the owned array of a fixed stream over one (alive only for that kind)
  };
  // The bytes: [begin_, end_) recorded contents, cur_ the position, limit_ the end of the room
  // (for a fixed-size stream, its end). All null when closed.
  Octet* begin_ = nullptr;
  Octet* cur_ = nullptr;
  Octet* end_ = nullptr;
  Octet* limit_ = nullptr;
  Kind kind_ = Kind::Growable;
  bool closed_ = false;
};

}  // namespace shell
