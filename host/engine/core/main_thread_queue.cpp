/*
 * Hands work from any thread to the one that drains it, swapping the queue out under the mutex so
 * that items run unlocked and may post more.
 */
#include "host/engine/core/main_thread_queue.h"

#include "host/engine/core/world.h"

namespace engine {

void MainThreadQueue::Post(std::function<void()> work) {
  if (!work) return;
  std::lock_guard<std::mutex> lock(mutex_);
  items_.push_back(std::move(work));
}

void MainThreadQueue::Drain() {
  std::deque<std::function<void()>> batch;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    batch.swap(items_);
  }
  for (auto& work : batch) detail::SafeCall("main-thread work", nullptr, work);
}

void MainThreadQueue::Clear() {
  // Declared before the lock, so the dropped items are destroyed after the mutex is released.
  std::deque<std::function<void()>> dropped;
  std::lock_guard<std::mutex> lock(mutex_);
  dropped.swap(items_);
}

bool MainThreadQueue::empty() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return items_.empty();
}

}  // namespace engine
