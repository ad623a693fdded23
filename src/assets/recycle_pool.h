#pragma once
// RecyclePool<T>: a stack of released objects with optional get and release actions. Objects
// enter only through Release; Get hands out the most recently released one (last in, first out).

#include <functional>
#include <stdexcept>
#include <vector>

#include "host/engine/core/log.h"
#include "src/assets/names.h"

namespace shell {

template <class T>
class RecyclePool {
 public:
  using Action = std::function<void(T&)>;

  RecyclePool(Action onGet = {}, Action onRelease = {}) : onGet_(std::move(onGet)), onRelease_(std::move(onRelease)) {}

  // The top object, after the get action. Throws std::out_of_range on an empty pool.
  T Get() {
    if (stack_.empty()) throw std::out_of_range(assets::kEmptyRecyclePool);
    T object = std::move(stack_.back());
    stack_.pop_back();
    if (onGet_) onGet_(object);
    return object;
  }

  // Releasing the object that is already on top logs an error; the object is pushed anyway.
  void Release(T object) {
    if (!stack_.empty() && stack_.back() == object) engine::Debug::LogError(assets::kDoubleRelease);
    if (onRelease_) onRelease_(object);
    stack_.push_back(std::move(object));
  }

  int CountInactive() const { return static_cast<int>(stack_.size()); }
  int CountActive() const { return countAll_ - CountInactive(); }
  int CountAll() const { return countAll_; }
  void setCountAll(int value) { countAll_ = value; }

 private:
  std::vector<T> stack_;
  Action onGet_;
  Action onRelease_;
  int countAll_ = 0;
};

}  // namespace shell
