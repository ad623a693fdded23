#pragma once
// The project encoder's output text.

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

namespace shell::xcodeproj {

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
  void operator+=(std::string_view s) {
    if (static_cast<size_t>(end_ - next_) < s.size()) Grow(s.size());
    if (!s.empty()) std::memcpy(next_, s.data(), s.size());
    next_ += s.size();
  }
  void append(const char* from, const char* to) { *this += std::string_view(from, static_cast<size_t>(to - from)); }
  void append(const char* from, size_t n) { *this += std::string_view(from, n); }
  void append(size_t n, char c) {
    if (static_cast<size_t>(end_ - next_) < n) Grow(n);
    std::memset(next_, c, n);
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
  void Release() {
    storage_ = std::string();
    next_ = end_ = storage_.data();
  }

 private:
  void Grow(size_t n) { Resize(std::max(storage_.size() * 2, size() + n + 4096)); }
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
