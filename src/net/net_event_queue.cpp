#include "src/net/net_event_queue.h"

#include <iterator>
#include <mutex>

namespace shell {

namespace {
struct Queue {
  std::mutex lock;
  std::vector<NetEvent> events;  // events[head..] are queued
  std::size_t head = 0;
  void Compact() {
    if (head == events.size()) {
      events.clear();
      head = 0;
    }
  }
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
  {
    std::lock_guard<std::mutex> guard(q.lock);
    if (q.events.empty()) {
      q.events.swap(events);
    } else {
      q.events.insert(q.events.end(), std::make_move_iterator(events.begin()), std::make_move_iterator(events.end()));
    }
  }
  events.clear();
}

bool NetEventQueue::TryDequeue(NetEvent& out) {
  Queue& q = TheQueue();
  std::lock_guard<std::mutex> guard(q.lock);
  if (q.head == q.events.size()) return false;
  out = std::move(q.events[q.head++]);
  q.Compact();
  return true;
}

void NetEventQueue::TakeAll(std::vector<NetEvent>& out) {
  Queue& q = TheQueue();
  std::lock_guard<std::mutex> guard(q.lock);
  if (out.empty() && q.head == 0) {
    out.swap(q.events);
  } else {
    out.insert(out.end(), std::make_move_iterator(q.events.begin() + static_cast<std::ptrdiff_t>(q.head)),
               std::make_move_iterator(q.events.end()));
    q.events.clear();
    q.head = 0;
  }
}

void NetEventQueue::PutBack(std::vector<NetEvent>& events) {
  if (events.empty()) return;
  Queue& q = TheQueue();
  {
    std::lock_guard<std::mutex> guard(q.lock);
    q.events.erase(q.events.begin(), q.events.begin() + static_cast<std::ptrdiff_t>(q.head));
    q.head = 0;
    q.events.insert(q.events.begin(), std::make_move_iterator(events.begin()), std::make_move_iterator(events.end()));
  }
  events.clear();
}

std::size_t NetEventQueue::Size() {
  Queue& q = TheQueue();
  std::lock_guard<std::mutex> guard(q.lock);
  return q.events.size() - q.head;
}

void NetEventQueue::Clear() {
  Queue& q = TheQueue();
  std::lock_guard<std::mutex> guard(q.lock);
  q.events.clear();
  q.head = 0;
}

}  // namespace shell
