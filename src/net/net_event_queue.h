#pragma once
// The process-wide network event queue: a locked first-in first-out queue of (code, payload)
// pairs. Any thread adds; the network service takes them one by one on the main thread, without
// holding the lock while it dispatches.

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
  // Adds several events under one lock, in order.
  static void EnqueueAll(std::vector<NetEvent>& events);
  // Takes the event at the head; false when the queue is empty.
  static bool TryDequeue(NetEvent& out);
  static std::size_t Size();
  static void Clear();
};

}  // namespace shell
