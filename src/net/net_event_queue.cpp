#include "src/net/net_event_queue.h"

#include <deque>
#include <mutex>

namespace shell {

namespace {
struct Queue {
  std::mutex lock;
  std::deque<NetEvent> events;
};
Queue& TheQueue() {
  static Queue* queue = new Queue();  // outlives every service instance and thread
  return *queue;
}
}  // namespace

void NetEventQueue::Enqueue(std::int32_t code, std::optional<Bytes> payload) {
  Queue& q = TheQueue();
  std::lock_guard<std::mutex> guard(q.lock);
  q.events.push_back(NetEvent{code, std::move(payload)});
}

void NetEventQueue::EnqueueAll(std::vector<NetEvent>& events) {
  if (events.empty()) return;
  Queue& q = TheQueue();
  std::lock_guard<std::mutex> guard(q.lock);
  for (auto& e : events) q.events.push_back(std::move(e));
  events.clear();
}

bool NetEventQueue::TryDequeue(NetEvent& out) {
  Queue& q = TheQueue();
  std::lock_guard<std::mutex> guard(q.lock);
  if (q.events.empty()) return false;
  out = std::move(q.events.front());
  q.events.pop_front();
  return true;
}

std::size_t NetEventQueue::Size() {
  Queue& q = TheQueue();
  std::lock_guard<std::mutex> guard(q.lock);
  return q.events.size();
}

void NetEventQueue::Clear() {
  Queue& q = TheQueue();
  std::lock_guard<std::mutex> guard(q.lock);
  q.events.clear();
}

}  // namespace shell
