#pragma once
// Loopback helpers for the network tests: a TCP listener on a free port of 127.0.0.1 or ::1 driven
// with blocking calls (each bounded by a timeout), frame builders, and a pump that runs engine
// frames while collecting the network events queued meanwhile.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "host/engine/core/engine.h"
#include "src/net/net_event_queue.h"
#include "src/util/bytes.h"

namespace shell::nettest {

inline Bytes B(const std::string& s) { return Bytes(s.begin(), s.end()); }
inline std::string S(const Bytes& b) { return std::string(b.begin(), b.end()); }

inline Bytes Frame(const std::string& body) {
  Bytes out(4 + body.size());
  const auto n = static_cast<std::uint32_t>(body.size());
  out[0] = static_cast<std::uint8_t>(n >> 24);
  out[1] = static_cast<std::uint8_t>(n >> 16);
  out[2] = static_cast<std::uint8_t>(n >> 8);
  out[3] = static_cast<std::uint8_t>(n);
  std::memcpy(out.data() + 4, body.data(), body.size());
  return out;
}
inline Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

class Listener {
 public:
  explicit Listener(bool ipv6 = false) : ipv6_(ipv6) {
    fd_ = ::socket(ipv6 ? AF_INET6 : AF_INET, SOCK_STREAM, 0);
    int one = 1;
    ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    if (ipv6) {
      ::setsockopt(fd_, IPPROTO_IPV6, IPV6_V6ONLY, &one, sizeof one);
      sockaddr_in6 a{};
      a.sin6_family = AF_INET6;
      a.sin6_addr = in6addr_loopback;
      ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    } else {
      sockaddr_in a{};
      a.sin_family = AF_INET;
      a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    }
    ::listen(fd_, 64);
    sockaddr_storage st{};
    socklen_t len = sizeof st;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&st), &len);
    port_ = ipv6 ? ntohs(reinterpret_cast<sockaddr_in6*>(&st)->sin6_port) : ntohs(reinterpret_cast<sockaddr_in*>(&st)->sin_port);
  }
  ~Listener() {
    for (int c : clients_) ::close(c);
    ::close(fd_);
  }
  int port() const { return port_; }
  // The next accepted connection, or -1 after the timeout.
  int Accept(int timeoutMs = 3000) {
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, timeoutMs) <= 0) return -1;
    int c = ::accept(fd_, nullptr, nullptr);
    if (c >= 0) clients_.push_back(c);
    return c;
  }
  static void Send(int c, const Bytes& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
      ssize_t n = ::send(c, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
      if (n <= 0) return;
      done += static_cast<std::size_t>(n);
    }
  }
  // Reads exactly n bytes (fewer on timeout or close).
  static Bytes Read(int c, std::size_t n, int timeoutMs = 3000) {
    Bytes out;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (out.size() < n) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
      if (left <= 0) break;
      pollfd p{c, POLLIN, 0};
      if (::poll(&p, 1, static_cast<int>(left)) <= 0) break;
      std::uint8_t buf[65536];
      ssize_t r = ::recv(c, buf, std::min(sizeof buf, n - out.size()), 0);
      if (r <= 0) break;
      out.insert(out.end(), buf, buf + r);
    }
    return out;
  }
  // True when the peer closed (a read returns 0) within the timeout.
  static bool SeesClose(int c, int timeoutMs = 3000) {
    pollfd p{c, POLLIN, 0};
    if (::poll(&p, 1, timeoutMs) <= 0) return false;
    std::uint8_t b;
    return ::recv(c, &b, 1, 0) <= 0;
  }
  void CloseClient(int c) {
    ::close(c);
    for (auto& x : clients_)
      if (x == c) x = -1;
    std::erase(clients_, -1);
  }
  // Closes with a reset instead of an orderly close.
  void ResetClient(int c) {
    linger l{1, 0};
    ::setsockopt(c, SOL_SOCKET, SO_LINGER, &l, sizeof l);
    CloseClient(c);
  }

 private:
  bool ipv6_;
  int fd_ = -1;
  int port_ = 0;
  std::vector<int> clients_;
};

// Runs engine frames, collecting queued network events, until `done(events)` holds or the time
// runs out. Returns the events collected.
class Pump {
 public:
  std::vector<NetEvent> events;
  bool Until(const std::function<bool(const std::vector<NetEvent>&)>& done, int timeoutMs = 5000) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
      engine::Engine::Step(1.0f / 60);
      NetEvent e;
      while (NetEventQueue::TryDequeue(e)) events.push_back(std::move(e));
      if (done(events)) return true;
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  bool UntilCount(std::size_t n, int timeoutMs = 5000) {
    return Until([n](const std::vector<NetEvent>& e) { return e.size() >= n; }, timeoutMs);
  }
  // Runs frames for a while (to show that nothing more arrives).
  void For(int ms) {
    Until([](const std::vector<NetEvent>&) { return false; }, ms);
  }
  std::vector<int> Codes() const {
    std::vector<int> c;
    for (const auto& e : events) c.push_back(e.code);
    return c;
  }
  void Clear() { events.clear(); }
};

}  // namespace shell::nettest
