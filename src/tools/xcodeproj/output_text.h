#pragma once
// The project encoder's output text.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace shell::xcodeproj {

// Where a text made piece by piece goes, the pieces in order.
class TextPieceSink {
 public:
  // A piece its maker keeps (what is kept of it is copied).
  virtual void operator()(std::string_view piece) const = 0;
  // A piece handed over with its storage: the first `size` characters of it. The storage given
  // back (all of it room; it may have none) is the maker's to fill with the next piece. Unless
  // the sink takes storage, the piece is put as above and the same storage given back.
  virtual std::string Hand(std::string storage, size_t size) const {
    (*this)(std::string_view(storage.data(), size));
    return storage;
  }

 protected:
  ~TextPieceSink() = default;
};

// The encoder's output: characters put straight into storage made ready in advance, with a
// check for room per piece and no call (a project writes millions of small pieces).
class OutputText {
 public:
  OutputText() = default;
  OutputText(const OutputText&) = delete;
  OutputText& operator=(const OutputText&) = delete;
  void operator+=(char c) {
    if (next_ == end_) Grow(1);
    *next_++ = c;
  }
  [[gnu::always_inline]] void operator+=(std::string_view s) {
    if (static_cast<size_t>(end_ - next_) < s.size()) Grow(s.size());
    Copy(next_, s.data(), s.size());
    next_ += s.size();
  }
  void append(const char* from, const char* to) { *this += std::string_view(from, static_cast<size_t>(to - from)); }
  void append(const char* from, size_t n) { *this += std::string_view(from, n); }
  // An indent mostly: up to eight are put with one word (the room after them is free).
  void append(size_t n, char c) {
    if (static_cast<size_t>(end_ - next_) < n + 8) Grow(n + 8);
    if (n <= 8) {
      const uint64_t word = 0x0101010101010101ull * static_cast<unsigned char>(c);
      std::memcpy(next_, &word, 8);
    } else {
      std::memset(next_, c, n);
    }
    next_ += n;
  }
  size_t size() const { return static_cast<size_t>(next_ - storage_.data()); }
  bool empty() const { return size() == 0; }
  std::string_view view() const { return {storage_.data(), size()}; }
  void clear() { next_ = storage_.data(); }
  void reserve(size_t n) {
    if (n > storage_.size()) Resize(n);
  }
  // The text made, leaving the output empty.
  std::string Take() {
    storage_.resize(size());
    std::string out = std::move(storage_);
    storage_ = std::string();
    next_ = end_ = storage_.data();
    return out;
  }
  // Hands the storage, the text made at its start, to `sink`, and goes on in the storage given
  // back (with room for `room` characters at least); the output is then empty.
  void HandTo(const TextPieceSink& sink, size_t room) {
    const size_t used = size();
    storage_ = sink.Hand(std::move(storage_), used);
    next_ = storage_.data();
    end_ = next_ + storage_.size();
    if (storage_.size() < room) Resize(room);
  }
  void Release() {
    storage_ = std::string();
    next_ = end_ = storage_.data();
  }

 private:
  // The pieces are mostly short (a key, an identifier, a name): up to 32 characters are copied as
  // two words that may overlap, without a call.
  [[gnu::always_inline]] static void Copy(char* to, const char* from, size_t n) {
    if (n > 32) {
      std::memcpy(to, from, n);
    } else if (n >= 16) {
      std::memcpy(to, from, 16);
      std::memcpy(to + n - 16, from + n - 16, 16);
    } else if (n >= 8) {
      std::memcpy(to, from, 8);
      std::memcpy(to + n - 8, from + n - 8, 8);
    } else if (n >= 4) {
      std::memcpy(to, from, 4);
      std::memcpy(to + n - 4, from + n - 4, 4);
    } else if (n) {
      to[0] = from[0];
      to[n / 2] = from[n / 2];
      to[n - 1] = from[n - 1];
    }
  }
  [[gnu::noinline]] void Grow(size_t n) { Resize(std::max(storage_.size() * 2, size() + n + 4096)); }
  void Resize(size_t n) {
    const size_t used = size();
    storage_.resize(n);
    next_ = storage_.data() + used;
    end_ = storage_.data() + storage_.size();
  }
  std::string storage_;
  char* next_ = storage_.data();
  char* end_ = storage_.data();
};

}  // namespace shell::xcodeproj
