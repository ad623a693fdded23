/*
 * Holds one process-wide first-in, first-out queue of network events, guarded by a single mutex.
 * Producers append events, optionally tagged with a source id from OpenSource, and consumers
 * remove them singly or in batches. While a source is open, its queued events and payload bytes
 * are counted, so a producer can ask to be called back once its backlog has fallen far enough.
 * Payload buffers that have been used can come back through Recycle and be handed out again by
 * TakeSpares.
 */
#include "src/net/net_event_queue.h"

#include <algorithm>
#include <deque>
#include <mutex>

namespace shell {

namespace {

constexpr std::size_t kTakeAhead = 8;  // events fetched ahead of the one being taken

// The backlog covers only events still in the queue. lowWater has a meaning only while drained is
// set.
struct SourceEntry {
  NetEventQueue::Source id = 0;
  NetEventQueue::Backlog backlog;
  NetEventQueue::Backlog lowWater;
  std::function<void()> drained;  // set while the source waits
};

struct Queue {
  std::mutex lock;
  std::deque<NetEvent> events;
  std::vector<SourceEntry> sources;  // few: one per connection object
  std::vector<Bytes> spares;          // at most kMaxSpare, each of at most kSpareCapacity bytes
  NetEventQueue::Source nextSource = 1;

  SourceEntry* Find(NetEventQueue::Source id) {
    // Id 0 marks events without a source, so it never matches an entry.
    if (id == 0) return nullptr;
    for (auto& s : sources)
      if (s.id == id) return &s;
    return nullptr;
  }
  void Added(const NetEvent& e) {
    if (SourceEntry* s = Find(e.source)) {
      ++s->backlog.events;
      s->backlog.bytes += e.payload ? e.payload->size() : 0;
    }
  }
  // Counts the event out; a waiter whose source has drained is moved to `run`.
  void Taken(const NetEvent& e, std::vector<std::function<void()>>& run) {
    SourceEntry* s = Find(e.source);
    // The source may have been closed while its events were still queued; they are then delivered
    // without being counted.
    if (!s) return;
    --s->backlog.events;
    s->backlog.bytes -= e.payload ? e.payload->size() : 0;
    // Both limits must be met. With low water at 4 events and 1000 bytes, a backlog of 5 events
    // and 900 bytes waits, and taking one event releases it.
    if (s->drained && s->backlog.events <= s->lowWater.events && s->backlog.bytes <= s->lowWater.bytes) {
      run.push_back(std::move(s->drained));
      s->drained = nullptr;
    }
  }
};

Queue& TheQueue() {
  static Queue* queue = new Queue();  // outlives every service instance and thread
  return *queue;
}

// Call this without holding the lock: a callback may use the queue again, and std::mutex cannot be
// locked twice by one thread.
void Run(std::vector<std::function<void()>>& run) {
  for (auto& f : run) f();
}

}  // namespace

NetEventQueue::Source NetEventQueue::OpenSource() {
  Queue& q = TheQueue();
  std::lock_guard<std::mutex> guard(q.lock);
  SourceEntry entry;
  entry.id = q.nextSource++;
  // After the counter wraps round, 0 is skipped because it stands for no source.
  if (q.nextSource == 0) q.nextSource = 1;
  q.sources.push_back(std::move(entry));
  return q.sources.back().id;
}

void NetEventQueue::CloseSource(Source source) {
  // Declared before the guard, so it is destroyed after the guard has unlocked; destroying a
  // callback can run the destructors of whatever it captured.
  std::function<void()> dropped;  // destroyed outside the lock
  Queue& q = TheQueue();
  std::lock_guard<std::mutex> guard(q.lock);
  auto it = std::find_if(q.sources.begin(), q.sources.end(), [source](const SourceEntry& s) { return s.id == source; });
  if (it == q.sources.end()) return;
  dropped = std::move(it->drained);
  q.sources.erase(it);
}

NetEventQueue::Backlog NetEventQueue::BacklogOf(Source source) {
  Queue& q = TheQueue();
  std::lock_guard<std::mutex> guard(q.lock);
  const SourceEntry* s = q.Find(source);
  return s ? s->backlog : Backlog{};
}

bool NetEventQueue::NotifyWhenDrained(Source source, Backlog lowWater, std::function<void()> drained) {
  std::function<void()> replaced;  // destroyed outside the lock
  Queue& q = TheQueue();
  std::lock_guard<std::mutex> guard(q.lock);
  SourceEntry* s = q.Find(source);
  // False means that nothing was stored and no callback will come: the source is unknown or
  // already at or below the low water. The check and the registration share one lock, so a drain
  // cannot slip in between them.
  if (!s || (s->backlog.events <= lowWater.events && s->backlog.bytes <= lowWater.bytes)) return false;
  replaced = std::move(s->drained);
  s->drained = std::move(drained);
  s->lowWater = lowWater;
  return true;
}

void NetEventQueue::Enqueue(std::int32_t code, std::optional<Bytes> payload, Source source) {
  Queue& q = TheQueue();
  std::lock_guard<std::mutex> guard(q.lock);
  q.events.push_back(NetEvent{code, std::move(payload), source});
  // Counted from the queued event, because the payload parameter has already been moved from.
  if (source) q.Added(q.events.back());
}

void NetEventQueue::EnqueueAll(std::vector<NetEvent>& events) {
  if (events.empty()) return;
  Queue& q = TheQueue();
  {
    std::lock_guard<std::mutex> guard(q.lock);
    for (auto& e : events) {
      q.events.push_back(std::move(e));
      if (q.events.back().source) q.Added(q.events.back());
    }
  }
  events.clear();
}

bool NetEventQueue::TryDequeue(NetEvent& out) {
  std::vector<std::function<void()>> run;
  Queue& q = TheQueue();
  {
    std::lock_guard<std::mutex> guard(q.lock);
    if (q.events.empty()) return false;
    out = std::move(q.events.front());
    q.events.pop_front();
    if (out.source) q.Taken(out, run);
  }
  if (!run.empty()) [[unlikely]]
    Run(run);
  return true;
}

std::size_t NetEventQueue::Take(std::vector<NetEvent>& out, std::size_t max) {
  std::vector<std::function<void()>> run;
  std::size_t taken = 0;
  Queue& q = TheQueue();
  {
    std::lock_guard<std::mutex> guard(q.lock);
    // Events queued a while ago are no longer in the cache: fetching a few ahead hides the wait.
    const std::size_t count = std::min(max, q.events.size());
    // Covers the first eight events; the loop below then keeps fetching eight places ahead of the
    // front. With 20 events, this fetches 0 to 7 and the loop 8 to 19.
    for (std::size_t i = 0; i < count && i < kTakeAhead; ++i) __builtin_prefetch(&q.events[i]);
    while (taken < max && !q.events.empty()) {
      if (taken + kTakeAhead < count) __builtin_prefetch(&q.events[kTakeAhead]);
      NetEvent& e = q.events.front();
      // Must come before the move below, which empties the payload whose size is subtracted from
      // the backlog.
      if (e.source) q.Taken(e, run);
      out.push_back(std::move(e));
      q.events.pop_front();
      ++taken;
    }
  }
  if (!run.empty()) [[unlikely]]
    Run(run);
  return taken;
}

void NetEventQueue::PutBack(std::vector<NetEvent>& events, std::size_t from) {
  Queue& q = TheQueue();
  {
    std::lock_guard<std::mutex> guard(q.lock);
    // Walks backwards because each push_front lands before the last: putting back B, C ahead of D
    // pushes C, then B, giving B, C, D. Events before `from` are not requeued, and the closing
    // clear() discards them.
    for (std::size_t i = events.size(); i-- > from;) {
      q.events.push_front(std::move(events[i]));
      if (q.events.front().source) q.Added(q.events.front());
    }
  }
  events.clear();
}

void NetEventQueue::Recycle(std::vector<NetEvent>& events, std::size_t count) {
  count = std::min(count, events.size());
  Queue& q = TheQueue();
  std::lock_guard<std::mutex> guard(q.lock);
  // Reserving once means that the push_back calls below never reallocate.
  if (q.spares.capacity() == 0) q.spares.reserve(kMaxSpare);
  for (std::size_t i = 0; i < count && q.spares.size() < kMaxSpare; ++i) {
    std::optional<Bytes>& payload = events[i].payload;
    // Buffers with no storage are useless as spares, and oversized ones would hold on to memory;
    // both stay with their events.
    if (!payload || payload->capacity() == 0 || payload->capacity() > kSpareCapacity) continue;
    payload->clear();
    q.spares.push_back(std::move(*payload));
    // A moved-from optional still counts as having a value, so it is emptied explicitly.
    payload.reset();
  }
}

std::size_t NetEventQueue::TakeSpares(std::vector<Bytes>& out, std::size_t max) {
  Queue& q = TheQueue();
  std::lock_guard<std::mutex> guard(q.lock);
  const std::size_t n = std::min(max, q.spares.size());
  for (std::size_t i = 0; i < n; ++i) {
    out.push_back(std::move(q.spares.back()));
    q.spares.pop_back();
  }
  return n;
}

std::size_t NetEventQueue::Size() {
  Queue& q = TheQueue();
  std::lock_guard<std::mutex> guard(q.lock);
  return q.events.size();
}

void NetEventQueue::Clear() {
  std::vector<std::function<void()>> run;
  std::deque<NetEvent> dropped;  // freed outside the lock
  Queue& q = TheQueue();
  {
    std::lock_guard<std::mutex> guard(q.lock);
    dropped.swap(q.events);
    for (auto& s : q.sources) {
      // With the queue empty, each source's count returns to zero, so waiting callbacks are due
      // whatever their low water.
      s.backlog = {};
      if (s.drained) {
        run.push_back(std::move(s.drained));
        s.drained = nullptr;
      }
    }
  }
  Run(run);
}

}  // namespace shell
