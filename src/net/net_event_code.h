#pragma once
// Network event codes read by the scripts, and the (code, payload) pair that travels through the
// network service's queue and the hub.

#include <cstdint>
#include <optional>

#include "src/util/bytes.h"

namespace shell {

enum class NetEventCode : std::int32_t {
  Connected = 101,      // TCP connected; no payload
  Disconnected = 102,   // TCP ended by a cancellation or an error; no payload
  ConnectFailed = 103,  // TCP connect failed or timed out, or the server closed; no payload
  Message = 104,        // a complete TCP frame; the body
  SendRefused = 105,    // a TCP send while not connected; the unsent bytes
  UdpMessage = 106,     // a UDP datagram from the server; its bytes
};

inline constexpr std::int32_t ToInt(NetEventCode code) { return static_cast<std::int32_t>(code); }

// One queued event. The scripts may queue codes of their own, so the code is a plain integer.
// `source` tells the queue whose backlog the event counts in (0: none).
struct NetEvent {
  std::int32_t code = 0;
  std::optional<Bytes> payload;
  std::uint32_t source = 0;
};

}  // namespace shell
