#pragma once
// Recyclers of the rich text's records, lists and text generators.
//
// StackPool<T> hands out the most recently given-back object (last in, first out) or makes a new
// one; an optional get action runs on every object handed out and a release action on every
// object taken back. The pool owns every object it made for the whole run and never shrinks.
// Giving back an object that is already in the pool, or one this pool did not make, is reported
// at error level and changes nothing. ListRecycler<T> (lists, emptied when given back) and
// ObjectRecycler<T> are one shared pool per type. Main thread only.

#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

namespace shell {

namespace detail {
void ReportDoubleRelease();
void ReportForeignRelease();
}  // namespace detail

template <class T>
class StackPool {
 public:
  using Action = std::function<void(T&)>;

  explicit StackPool(Action onGet = {}, Action onRelease = {})
      : onGet_(std::move(onGet)), onRelease_(std::move(onRelease)) {}
  StackPool(const StackPool&) = delete;
  StackPool& operator=(const StackPool&) = delete;

  T* Get() {
    T* object = nullptr;
    if (!stack_.empty()) {
      object = stack_.back();
      stack_.pop_back();
    } else {
      owned_.push_back(std::make_unique<T>());
      object = owned_.back().get();
      ++createdCount_;
    }
    inPool_[object] = false;
    if (onGet_) onGet_(*object);
    return object;
  }

  void Release(T* object) {
    if (!object) return;
    auto it = inPool_.find(object);
    if (it == inPool_.end()) {
      detail::ReportForeignRelease();
      return;
    }
    if (it->second) {
      detail::ReportDoubleRelease();
      return;
    }
    if (onRelease_) onRelease_(*object);
    it->second = true;
    stack_.push_back(object);
  }

  // Objects made, available, and handed out now.
  int createdCount() const { return createdCount_; }
  int countInactive() const { return static_cast<int>(stack_.size()); }
  int countActive() const { return createdCount_ - countInactive(); }

 private:
  std::vector<T*> stack_;
  std::vector<std::unique_ptr<T>> owned_;
  std::unordered_map<const T*, bool> inPool_;
  Action onGet_, onRelease_;
  int createdCount_ = 0;
};

template <class T>
class ListRecycler {
 public:
  static std::vector<T>* Get() { return Pool().Get(); }
  static void Release(std::vector<T>* list) { Pool().Release(list); }
  static StackPool<std::vector<T>>& Pool() {
    // Never destroyed: objects that outlive static destruction may still give lists back.
    static auto* pool = new StackPool<std::vector<T>>({}, [](std::vector<T>& list) { list.clear(); });
    return *pool;
  }
};

template <class T>
class ObjectRecycler {
 public:
  static T* Get() { return Pool().Get(); }
  static void Release(T* object) { Pool().Release(object); }
  static StackPool<T>& Pool() {
    static auto* pool = new StackPool<T>();
    return *pool;
  }
};

}  // namespace shell
