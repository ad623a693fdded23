#pragma once
// RawBytes: an owned, growable byte array whose new room is left uninitialised (no zero-fill),
// for bytes that are written right after they are made: the packet buffer's growable stream
// (handed over as a RawBytes without a copy) and the bytes a TCP connection has yet to write.
// Move-only.

#include <cstdint>
#include <cstring>
#include <utility>

namespace shell {

class RawBytes {
 public:
  RawBytes() = default;
  // n uninitialised bytes.
  explicit RawBytes(std::size_t n) : data_(n ? new std::uint8_t[n] : nullptr), size_(n), capacity_(n) {}
  RawBytes(const std::uint8_t* p, std::size_t n) : RawBytes(n) {
    if (n) std::memcpy(data_, p, n);
  }
  RawBytes(const RawBytes&) = delete;
  RawBytes& operator=(const RawBytes&) = delete;
  RawBytes(RawBytes&& other) noexcept
      : data_(std::exchange(other.data_, nullptr)),
        size_(std::exchange(other.size_, 0)),
        capacity_(std::exchange(other.capacity_, 0)) {}
  RawBytes& operator=(RawBytes&& other) noexcept {
    if (this != &other) {
      delete[] data_;
      data_ = std::exchange(other.data_, nullptr);
      size_ = std::exchange(other.size_, 0);
      capacity_ = std::exchange(other.capacity_, 0);
    }
    return *this;
  }
  ~RawBytes() { delete[] data_; }

  // Takes over an array made with new std::uint8_t[capacity] holding `size` bytes.
  static RawBytes Adopt(std::uint8_t* data, std::size_t size, std::size_t capacity) {
    RawBytes out;
    out.data_ = data;
    out.size_ = size;
    out.capacity_ = capacity;
    return out;
  }
  // Gives up the array (made with new std::uint8_t[capacity()]) to the caller.
  std::uint8_t* Release() {
    size_ = capacity_ = 0;
    return std::exchange(data_, nullptr);
  }

  std::uint8_t* data() { return data_; }
  const std::uint8_t* data() const { return data_; }
  std::size_t size() const { return size_; }
  std::size_t capacity() const { return capacity_; }
  bool empty() const { return size_ == 0; }
  std::uint8_t* begin() { return data_; }
  std::uint8_t* end() { return data_ + size_; }
  const std::uint8_t* begin() const { return data_; }
  const std::uint8_t* end() const { return data_ + size_; }

  // Room for at least n bytes (the contents are kept).
  void reserve(std::size_t n) {
    if (n <= capacity_) return;
    auto* next = new std::uint8_t[n];
    if (size_) std::memcpy(next, data_, size_);
    delete[] data_;
    data_ = next;
    capacity_ = n;
  }
  // A larger size leaves the new bytes uninitialised; the room grows at least twofold.
  void resize(std::size_t n) {
    if (n > capacity_) reserve(n > 2 * capacity_ ? n : 2 * capacity_);
    size_ = n;
  }
  void Append(const std::uint8_t* p, std::size_t n) {
    const std::size_t at = size_;
    resize(size_ + n);
    if (n) std::memcpy(data_ + at, p, n);
  }
  void clear() { size_ = 0; }
  void swap(RawBytes& other) noexcept {
    std::swap(data_, other.data_);
    std::swap(size_, other.size_);
    std::swap(capacity_, other.capacity_);
  }

 private:
  std::uint8_t* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

}  // namespace shell
