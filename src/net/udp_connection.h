#pragma once
// UdpConnection: datagrams to and from the game server's UDP endpoint.
//
// Connect(host, port) closes the previous client first, then takes a numeric IP address only (no
// name look-up): anything else, or a port outside 0..65535, throws std::invalid_argument and
// leaves no client. Otherwise a socket of the address's family is bound to a free local port, and
// one receive is kept pending until Close or the next Connect. A datagram whose sender is the
// server's endpoint is queued as event 106 with its bytes; datagrams from any other address or
// port are dropped. While this connection's datagrams waiting in the queue pass
// AppConfig::MaxQueuedNetEvents or AppConfig::MaxQueuedNetBytes, no receive is pending (the system
// drops what arrives meanwhile); receiving resumes once the scripts have taken half of them.
//
// Threads: Connect, Send and Close run on the main thread; the receive completion runs on the
// network I/O thread. All of them hold the connection's lock while they use the socket; the
// completion queues its event while holding it (lock order: this lock, then the event queue's).
// Send errors are logged at error level, receive errors as warnings (reception then goes on); no
// event reports them.

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>

#include <asio/ip/udp.hpp>

#include "src/net/net_io_thread.h"

namespace shell {

class UdpConnection {
 public:
  static constexpr std::size_t kMaxDatagram = 65536;

  explicit UdpConnection(std::shared_ptr<NetIoThread> io);
  ~UdpConnection();
  UdpConnection(const UdpConnection&) = delete;
  UdpConnection& operator=(const UdpConnection&) = delete;

  void Init() {}
  void Connect(const std::string& host, int port);
  // One datagram to the server; nothing before Connect.
  void Send(std::span<const std::uint8_t> bytes);
  void Close();
  bool IsOpen() const;
  // The local port the client is bound to (0 when closed).
  std::uint16_t LocalPort() const;

  struct State;

 private:
  std::shared_ptr<NetIoThread> io_;
  std::shared_ptr<State> state_;
};

}  // namespace shell
