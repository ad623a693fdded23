// The TCP frame cutter against a model, over loopback: a server sends the input (after its first
// byte, which sets how the bytes are cut into sends) and closes; the connection's events must be
// the model's frames, in order, then the end: 102 for a declared length over the limit, 103 for
// the server's close. Small bounds on frame length and on queued events make the limit and the
// held-back bytes come up often.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

#include "host/engine/core/engine.h"
#include "host/engine/core/log.h"
#include "src/framework/app_config.h"
#include "src/net/net_event_queue.h"
#include "src/net/net_io_thread.h"
#include "src/net/tcp_connection.h"

using namespace shell;

namespace {

constexpr std::int64_t kFrameLimit = 2048;
constexpr std::int32_t kQueuedEvents = 3;

int listenFd = -1;
int port = 0;
std::shared_ptr<NetIoThread> io;

struct Expected {
  std::vector<Bytes> frames;
  int end = 103;
};

// Frames of the whole stream; an empty frame whose header is the last thing sent waits for a
// further byte that never comes.
Expected Model(const std::uint8_t* p, std::size_t n) {
  Expected e;
  std::size_t i = 0;
  while (n - i >= 4) {
    const std::uint32_t len = (std::uint32_t(p[i]) << 24) | (std::uint32_t(p[i + 1]) << 16) | (std::uint32_t(p[i + 2]) << 8) | p[i + 3];
    if (len > kFrameLimit) {
      e.end = 102;
      return e;
    }
    if (n - i - 4 < len) break;
    if (len == 0 && i + 4 == n) break;
    e.frames.emplace_back(p + i + 4, p + i + 4 + len);
    i += 4 + len;
  }
  return e;
}

[[noreturn]] void Fail(const char* what, std::size_t index) {
  std::fprintf(stderr, "tcp frames: %s (event %zu)\n", what, index);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Logger::Instance().SetMainThread();
  listenFd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::bind(listenFd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(listenFd, 16) != 0) std::abort();
  socklen_t len = sizeof a;
  ::getsockname(listenFd, reinterpret_cast<sockaddr*>(&a), &len);
  port = ntohs(a.sin_port);
  io = std::make_shared<NetIoThread>();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0 || size > 65536) return 0;
  AppConfig::ResetToDefaults();
  AppConfig::MaxFrameLength = kFrameLimit;
  AppConfig::MaxQueuedNetEvents = kQueuedEvents;
  NetEventQueue::Clear();
  const unsigned chunk = 1u + data[0] % 64 * (data[0] >= 128 ? 64u : 1u);
  const std::uint8_t* stream = data + 1;
  const std::size_t n = size - 1;
  const Expected want = Model(stream, n);

  auto tcp = std::make_shared<TcpConnection>(io);
  tcp->Init();
  tcp->Connect("127.0.0.1", port);
  const auto connectBy = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  for (NetEvent e;;) {
    engine::Engine::Step(1.0f / 60);
    if (NetEventQueue::TryDequeue(e)) {
      if (e.code != 101) Fail("the connect did not succeed", 0);
      break;
    }
    if (std::chrono::steady_clock::now() > connectBy) Fail("no connect within 10 s", 0);
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
  pollfd p{listenFd, POLLIN, 0};
  if (::poll(&p, 1, 5000) <= 0) Fail("no connection arrived", 0);
  const int peer = ::accept(listenFd, nullptr, nullptr);
  int one = 1;
  ::setsockopt(peer, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  std::thread sender([&] {
    for (std::size_t at = 0; at < n;) {
      const std::size_t k = std::min<std::size_t>(chunk, n - at);
      const ssize_t sent = ::send(peer, stream + at, k, MSG_NOSIGNAL);
      if (sent <= 0) break;  // the connection ended it (a frame over the limit)
      at += static_cast<std::size_t>(sent);
    }
    ::shutdown(peer, SHUT_WR);
  });

  std::vector<NetEvent> events;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  bool ended = false;
  while (!ended) {
    engine::Engine::Step(1.0f / 60);
    NetEvent e;
    // One event a pass, so that the bound on queued events holds frames back now and then.
    if (NetEventQueue::TryDequeue(e)) {
      if (e.code == 102 || e.code == 103) ended = true;
      events.push_back(std::move(e));
    }
    if (std::chrono::steady_clock::now() > deadline) Fail("no end within 10 s", events.size());
    std::this_thread::sleep_for(std::chrono::microseconds(50));
  }
  sender.join();
  tcp->Close();
  tcp.reset();
  ::close(peer);
  engine::Engine::Step(1.0f / 60);
  NetEventQueue::Clear();

  if (events.size() != want.frames.size() + 1) {
    std::fprintf(stderr, "tcp frames: %zu events, the model has %zu frames and the end\n", events.size(), want.frames.size());
    std::abort();
  }
  for (std::size_t i = 0; i < want.frames.size(); ++i) {
    if (events[i].code != 104) Fail("an event that is not a frame", i);
    if (!events[i].payload || *events[i].payload != want.frames[i]) Fail("a frame's body", i);
  }
  if (events.back().code != want.end) Fail(want.end == 102 ? "no 102 for a frame over the limit" : "no 103 for the server's close", events.size() - 1);
  return 0;
}
