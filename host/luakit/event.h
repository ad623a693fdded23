#pragma once
// luakit::Event<A...>: a multicast event (a list of handlers called in the order they were
// added). Plain C++: components keep events without seeing Lua; delegate.h binds them
// (ClassBuilder::Event) so that scripts add, remove and assign handlers.

#include <algorithm>
#include <functional>
#include <iterator>
#include <vector>

namespace luakit {

template <class... A>
class Event {
 public:
  using Handler = std::function<void(A...)>;

  // Adds a listener; `key` identifies it for RemoveListener (Lua uses the function's identity).
  int AddListener(Handler h, const void* key = nullptr) {
    int id = ++nextId_;
    listeners_.push_back({id, key, std::move(h)});
    return id;
  }
  // Removes the most recently added listener with this key; false when there is none.
  bool RemoveListener(const void* key) {
    for (auto it = listeners_.rbegin(); it != listeners_.rend(); ++it)
      if (it->key == key) {
        listeners_.erase(std::next(it).base());
        return true;
      }
    return false;
  }
  bool RemoveById(int id) {
    auto it = std::find_if(listeners_.begin(), listeners_.end(), [id](const L& l) { return l.id == id; });
    if (it == listeners_.end()) return false;
    listeners_.erase(it);
    return true;
  }
  void RemoveAllListeners() { listeners_.clear(); }
  std::size_t size() const { return listeners_.size(); }
  bool empty() const { return listeners_.empty(); }
  // Calls every listener in the order added (listeners added during the call run next time).
  void Invoke(A... args) const {
    auto copy = listeners_;
    for (auto& l : copy) l.fn(args...);
  }
  void operator()(A... args) const { Invoke(args...); }

 private:
  struct L {
    int id;
    const void* key;
    Handler fn;
  };
  std::vector<L> listeners_;
  int nextId_ = 0;
};

}  // namespace luakit
