#pragma once
// The sample's game server: TCP frames (32-bit big-endian length, then the body) and UDP
// datagrams on loopback.
//
// TCP: a body is a packet buffer whose first value is a 16-bit message id.
//   1 login   (string user)          -> 2 login reply (string greeting, int session id)
//   other ids                        -> echoed back unchanged
// UDP: every datagram is answered with "echo:" followed by the datagram.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace sample {

struct GameServerOptions {
  std::string bindAddress = "127.0.0.1";
  std::uint16_t tcpPort = 0;  // 0 = any free port
  std::uint16_t udpPort = 0;
  std::size_t maxFrame = 1 << 20;
  std::function<void(const std::string&)> log;
};

class GameServer {
 public:
  explicit GameServer(GameServerOptions options);
  ~GameServer();
  // Binds and starts serving on its own thread; throws when a port cannot be bound.
  void Start();
  void Stop();
  std::uint16_t tcpPort() const;
  std::uint16_t udpPort() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace sample
