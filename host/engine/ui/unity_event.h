#pragma once
// UnityEvent-style multicast events of the UI system (0 to 2 arguments).
//
// Listeners are called in the order they were added. AddListener returns an id that
// RemoveListener takes; RemoveAllListeners drops every listener. Invoke works on a snapshot, so a
// listener may add or remove listeners (the change applies from the next Invoke). An exception
// thrown by a listener leaves Invoke and reaches the caller (the event system logs it).

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "host/engine/math/vector2.h"

namespace engine {

using ListenerId = int;

template <class... Args>
class UnityEvent {
 public:
  using Callback = std::function<void(Args...)>;

  // Adds a listener; an empty function adds nothing and returns 0.
  ListenerId AddListener(Callback callback) {
    if (!callback) return 0;
    ListenerId id = ++nextId_;
    listeners_.push_back({id, std::make_shared<Callback>(std::move(callback))});
    return id;
  }
  // Removes the listener with that id; unknown ids are ignored. Returns whether one was removed.
  bool RemoveListener(ListenerId id) {
    for (auto it = listeners_.begin(); it != listeners_.end(); ++it)
      if (it->id == id) {
        listeners_.erase(it);
        return true;
      }
    return false;
  }
  void RemoveAllListeners() { listeners_.clear(); }
  int GetListenerCount() const { return static_cast<int>(listeners_.size()); }

  void Invoke(Args... args) const {
    auto snapshot = listeners_;
    for (const auto& l : snapshot) (*l.callback)(args...);
  }

 private:
  struct Entry {
    ListenerId id;
    std::shared_ptr<Callback> callback;
  };
  std::vector<Entry> listeners_;
  ListenerId nextId_ = 0;
};

// The typed events of the selectables.
using ButtonClickedEvent = UnityEvent<>;
using ToggleEvent = UnityEvent<bool>;
using SliderEvent = UnityEvent<float>;
using ScrollbarEvent = UnityEvent<float>;
using DropdownEvent = UnityEvent<int>;
using InputFieldOnChangeEvent = UnityEvent<const std::string&>;
using InputFieldSubmitEvent = UnityEvent<const std::string&>;
using ScrollRectEvent = UnityEvent<Vector2>;

}  // namespace engine
