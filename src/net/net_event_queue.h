#pragma once
// The process-wide network event queue: a locked first-in first-out queue of (code, payload)
// pairs. Any thread adds; the network service takes them a few at a time on the main thread,
// never holding the lock while it dispatches. Taking or putting back events at the head never
// moves the others.
//
// Producers that must stay bounded (a TCP connection) open a source: the queue counts the events
// and payload bytes of each source that wait in it, and tells the source once its backlog has
// drained to a low-water mark, so that the source can stop reading while too much waits.
//
// Small payload arrays go round: the taker hands the arrays of delivered events back and
// producers take them for new small payloads, so a steady stream of small frames allocates
// nothing. The spare arrays are few and small (kMaxSpare arrays of at most kSpareCapacity bytes),
// and a producer uses one only for a payload of at least one byte, so a queued event holds at
// most kSpareCapacity bytes more than an array of its own would.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "src/net/net_event_code.h"

namespace shell {

class NetEventQueue {
 public:
  using Source = std::uint32_t;  // 0: not counted
  struct Backlog {
    std::size_t events = 0;
    std::size_t bytes = 0;  // payload bytes
  };

  static Source OpenSource();
  // Forgets the source's backlog and waiter; its events still queued stay queued, uncounted.
  static void CloseSource(Source source);
  static Backlog BacklogOf(Source source);
  // Registers `drained` (replacing the source's earlier waiter) to run once, on the thread that
  // takes events and without the lock held, as soon as the source's backlog is at or below
  // `lowWater` in both measures. Returns false, registering nothing, when it already is.
  static bool NotifyWhenDrained(Source source, Backlog lowWater, std::function<void()> drained);

  static void Enqueue(std::int32_t code, std::optional<Bytes> payload = std::nullopt, Source source = 0);
  static void Enqueue(NetEventCode code, std::optional<Bytes> payload = std::nullopt, Source source = 0) {
    Enqueue(ToInt(code), std::move(payload), source);
  }
  // Adds several events (each with its own source) under one lock, in order; `events` is left
  // empty.
  static void EnqueueAll(std::vector<NetEvent>& events);
  // Takes the event at the head; false when the queue is empty.
  static bool TryDequeue(NetEvent& out);
  // Moves up to `max` events from the head, in order, to the end of `out`; returns how many.
  static std::size_t Take(std::vector<NetEvent>& out, std::size_t max);
  // Moves every queued event, in order, to the end of `out`.
  static void TakeAll(std::vector<NetEvent>& out) { Take(out, static_cast<std::size_t>(-1)); }
  // Puts events[from..] back at the head of the queue, ahead of everything queued since, in
  // order (they count in their sources' backlogs again); `events` is left empty.
  static void PutBack(std::vector<NetEvent>& events, std::size_t from);
  // Spare payload arrays.
  static constexpr std::size_t kSpareCapacity = 256;
  static constexpr std::size_t kMaxSpare = 1024;
  // Keeps the payload arrays of events[0..count) that fit as spares (while fewer than kMaxSpare
  // are kept); the rest stay with their events.
  static void Recycle(std::vector<NetEvent>& events, std::size_t count);
  // Moves up to `max` spare arrays (emptied, room kept) to the end of `out`; returns how many.
  static std::size_t TakeSpares(std::vector<Bytes>& out, std::size_t max);

  static std::size_t Size();
  // Drops every event; sources keep their waiters, which run since nothing waits any more.
  static void Clear();
};

}  // namespace shell
