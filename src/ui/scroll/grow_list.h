#pragma once
// GrowList<T>: a small growable array with its buffer and size open to callers. It grows to
// max(2 x capacity, 64) slots when full (64 for the first insertion) and never shrinks; Clear
// keeps the buffer and its contents (slots past `size` may hold stale values until they are
// overwritten), the removals reset the vacated slot to the default value.
//
// Indices are checked against the capacity only (the caller keeps them below `size`): an index
// past the capacity, or any indexed access before the first insertion, throws std::out_of_range.
//
// Equality (Remove, Contains): integers by value; floats by value, with a NaN equal to a NaN;
// pointers and engine references by identity, where a stored element that is none (empty or
// destroyed) throws std::invalid_argument, as the element itself is asked for equality; other
// types by operator==.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "host/engine/core/object.h"

namespace shell {

namespace grow_list_detail {

template <class T>
struct IsPointerLike : std::is_pointer<T> {};
template <class U>
struct IsPointerLike<std::shared_ptr<U>> : std::true_type {};
template <class U>
struct IsPointerLike<engine::Ref<U>> : std::true_type {};

template <class T>
const void* Identity(const T& v) {
  if constexpr (std::is_pointer_v<T>)
    return v;
  else
    return v.get();
}

template <class T>
bool Equal(const T& stored, const T& item) {
  if constexpr (std::is_floating_point_v<T>) {
    return stored == item || (std::isnan(stored) && std::isnan(item));
  } else if constexpr (IsPointerLike<T>::value) {
    if (!Identity(stored)) throw std::invalid_argument("GrowList: a stored element is none");
    return Identity(stored) == Identity(item);
  } else {
    return stored == item;
  }
}

}  // namespace grow_list_detail

template <class T>
class GrowList {
 public:
  // The buffer (its length is the capacity; empty until the first insertion) and the used
  // slots at its front.
  std::vector<T> buffer;
  int size = 0;

  int Capacity() const { return static_cast<int>(buffer.size()); }

  T& operator[](int index) { return buffer[Checked(index)]; }
  const T& operator[](int index) const { return buffer[Checked(index)]; }

  T First() const { return size > 0 ? buffer[0] : T{}; }
  T Last() const { return size > 0 ? buffer[static_cast<std::size_t>(size - 1)] : T{}; }

  void Add(const T& item) {
    if (buffer.empty() || size == Capacity()) Grow();
    buffer[static_cast<std::size_t>(size)] = item;
    ++size;
  }
  void AddFront(const T& item) { Insert(item, 0); }
  void Insert(const T& item, int index) {
    if (buffer.empty() || size == Capacity()) Grow();
    Checked(index);
    for (int i = size; i > index; --i) buffer[Checked(i)] = std::move(buffer[static_cast<std::size_t>(i - 1)]);
    buffer[static_cast<std::size_t>(index)] = item;
    ++size;
  }
  T RemoveFront() { return RemoveAt(0); }
  T RemoveAt(int index) {
    if (buffer.empty() || size == 0) return T{};
    T item = std::move(buffer[Checked(index)]);
    for (int i = index; i < size - 1; ++i) buffer[static_cast<std::size_t>(i)] = std::move(buffer[Checked(i + 1)]);
    --size;
    buffer[static_cast<std::size_t>(size)] = T{};
    return item;
  }
  T Remove(const T& item) {
    int i = IndexOf(item);
    return i < 0 ? T{} : RemoveAt(i);
  }
  T Pop() {
    if (buffer.empty() || size == 0) return T{};
    --size;
    T item = buffer[static_cast<std::size_t>(size)];
    buffer[static_cast<std::size_t>(size)] = T{};
    return item;
  }
  bool Contains(const T& item) const { return IndexOf(item) >= 0; }
  void Clear() { size = 0; }

 private:
  int IndexOf(const T& item) const {
    for (int i = 0; i < size; ++i)
      if (grow_list_detail::Equal(buffer[static_cast<std::size_t>(i)], item)) return i;
    return -1;
  }
  // Inline at every access; the message is made out of line.
  std::size_t Checked(int index) const {
    if (index < 0 || index >= Capacity()) [[unlikely]]
      OutOfRange(index, Capacity());
    return static_cast<std::size_t>(index);
  }
  [[noreturn, gnu::cold, gnu::noinline]] static void OutOfRange(int index, int capacity) {
    throw std::out_of_range("GrowList: index " + std::to_string(index) + " is outside the buffer of " +
                            std::to_string(capacity));
  }
  void Grow() {
    std::size_t capacity = buffer.empty() ? 64 : std::max<std::size_t>(2 * buffer.size(), 64);
    std::vector<T> grown(capacity);
    if (!buffer.empty() && size > 0) std::copy(buffer.begin(), buffer.end(), grown.begin());
    buffer = std::move(grown);
  }
};

}  // namespace shell
