#pragma once
// MemoryStream: an in-memory byte stream with one position, either growable (owns its bytes)
// or fixed-size (over an owned array or over the caller's bytes, read and written in place).
// Writes past the end of a fixed-size stream throw StreamError and write nothing; reads return
// at most the remaining bytes. Every operation after Close throws StreamError.

#include <cstdint>
#include <cstring>
#include <span>
#include <stdexcept>
#include <vector>

#include "src/net/names.h"
#include "src/util/bytes.h"

namespace shell {

class StreamError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class EndOfStreamError : public StreamError {
 public:
  EndOfStreamError() : StreamError(names::kEndOfStream) {}
};

class MemoryStream {
 public:
  // Growable, capacity 0.
  MemoryStream() = default;
  // Fixed-size over an array the stream owns.
  explicit MemoryStream(Bytes fixed) : owned_(std::move(fixed)), growable_(false) {
    data_ = owned_.data();
    length_ = owned_.size();
  }
  // Fixed-size over the caller's bytes (not copied; they must outlive the stream).
  explicit MemoryStream(std::span<std::uint8_t> external)
      : data_(external.data()), length_(external.size()), growable_(false) {}

  MemoryStream(const MemoryStream&) = delete;
  MemoryStream& operator=(const MemoryStream&) = delete;

  std::size_t Length() const { Check(); return length_; }
  std::size_t Position() const { Check(); return position_; }
  // Positions beyond the end are clamped to the end.
  void SetPosition(std::size_t p) { Check(); position_ = p < length_ ? p : length_; }
  std::size_t Remaining() const { Check(); return length_ - position_; }
  bool CanGrow() const { return growable_; }
  bool IsClosed() const { return closed_; }

  // Copies up to n bytes to dst; returns the count copied.
  std::size_t Read(std::uint8_t* dst, std::size_t n) {
    Check();
    const std::size_t count = n < length_ - position_ ? n : length_ - position_;
    if (count) std::memcpy(dst, data_ + position_, count);
    position_ += count;
    return count;
  }

  void Write(const std::uint8_t* src, std::size_t n) {
    Check();
    const std::size_t end = position_ + n;
    if (end > length_) {
      if (!growable_) throw StreamError(names::kStreamNotExpandable);
      Grow(end);
    }
    if (n) std::memcpy(data_ + position_, src, n);
    position_ = end;
  }

  // The next n bytes in place, advancing past them; nullptr (and the position at the end) when
  // fewer remain.
  const std::uint8_t* ReadSpan(std::size_t n) {
    Check();
    if (n > length_ - position_) {
      position_ = length_;
      return nullptr;
    }
    const std::uint8_t* p = data_ + position_;
    position_ += n;
    return p;
  }

  // Room for the next n bytes, advancing past them; a fixed-size stream that is too short throws
  // and keeps its position.
  std::uint8_t* WriteSpan(std::size_t n) {
    Check();
    const std::size_t end = position_ + n;
    if (end > length_) {
      if (!growable_) throw StreamError(names::kStreamNotExpandable);
      Grow(end);
    }
    std::uint8_t* p = data_ + position_;
    position_ = end;
    return p;
  }

  // A copy of the whole contents, from byte 0 to the length.
  Bytes ToArray() const {
    Check();
    return Bytes(data_, data_ + length_);
  }

  void Close() {
    closed_ = true;
    owned_.clear();
    owned_.shrink_to_fit();
    data_ = nullptr;
    length_ = position_ = 0;
  }

 private:
  void Check() const {
    if (closed_) throw StreamError(names::kStreamClosed);
  }
  void Grow(std::size_t end) {
    if (end > owned_.size()) {
      std::size_t capacity = owned_.size() < 256 ? 256 : owned_.size() * 2;
      while (capacity < end) capacity *= 2;
      owned_.resize(capacity);
      data_ = owned_.data();
    }
    length_ = end;
  }

  Bytes owned_;  // growable: capacity storage; fixed owned: the bytes
  std::uint8_t* data_ = nullptr;
  std::size_t length_ = 0;
  std::size_t position_ = 0;
  bool growable_ = true;
  bool closed_ = false;
};

}  // namespace shell
