#pragma once
// A locked FIFO of work items: any thread posts, the main thread drains.

#include <deque>
#include <functional>
#include <mutex>

namespace engine {

class MainThreadQueue {
 public:
  void Post(std::function<void()> work);
  // Runs the items posted before the call, in order; items posted meanwhile wait for the next
  // drain. Exceptions are logged and the rest runs.
  void Drain();
  void Clear();
  bool empty() const;

 private:
  mutable std::mutex mutex_;
  std::deque<std::function<void()>> items_;
};

}  // namespace engine
