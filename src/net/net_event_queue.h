#pragma once
// The process-wide network event queue: a locked first-in first-out queue of (code, payload)
// pairs. Any thread adds; the network service takes them on the main thread, never holding the
// lock while it dispatches.

#include <cstddef>
#include <optional>
#include <vector>

#include "src/net/net_event_code.h"

namespace shell {

class NetEventQueue {
 public:
  static void Enqueue(std::int32_t code, std::optional<Bytes> payload = std::nullopt);
  static void Enqueue(NetEventCode code, std::optional<Bytes> payload = std::nullopt) {
    Enqueue(ToInt(code), std::move(payload));
  }
  // Adds several events under one lock, in order; `events` is left empty.
  static void EnqueueAll(std::vector<NetEvent>& events);
  // Takes the event at the head; false when the queue is empty.
  static bool TryDequeue(NetEvent& out);
  // Moves every queued event, in order, to the end of `out` (one lock for all of them; an empty
  // `out` trades storage with the queue, so neither side allocates in the steady state).
  static void TakeAll(std::vector<NetEvent>& out);
  // Puts events back at the head of the queue, ahead of everything queued since, in order.
  static void PutBack(std::vector<NetEvent>& events);
  static std::size_t Size();
  static void Clear();
};

}  // namespace shell
