// UdpConnection on loopback: datagrams only from the server's endpoint, sends, host checks.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "host/engine/core/log.h"
#include "src/framework/app_config.h"
#include "src/net/net_event_queue.h"
#include "src/net/net_io_thread.h"
#include "src/net/udp_connection.h"
#include "tests/src/net/net_test_util.h"

namespace shell {
namespace {

using nettest::B;
using nettest::S;

// A bound UDP socket on a loopback address with a free port.
struct UdpPeer {
  // Binds with port 0, so the system picks a free port, then asks getsockname for it and stores it
  // in host byte order. Two peers alive at once therefore get different ports.
  explicit UdpPeer(bool ipv6 = false) : v6(ipv6) {
    fd = ::socket(ipv6 ? AF_INET6 : AF_INET, SOCK_DGRAM, 0);
    if (ipv6) {
      sockaddr_in6 a{};
      a.sin6_family = AF_INET6;
      a.sin6_addr = in6addr_loopback;
      ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
      socklen_t len = sizeof a;
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
      port = ntohs(a.sin6_port);
    } else {
      sockaddr_in a{};
      a.sin_family = AF_INET;
      a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
      socklen_t len = sizeof a;
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
      port = ntohs(a.sin_port);
    }
  }
  ~UdpPeer() { ::close(fd); }
  // Sends one datagram to the loopback address of the peer's own family; toPort is in host byte
  // order, as LocalPort and port deliver it.
  void SendTo(int toPort, const std::string& text) const {
    if (v6) {
      sockaddr_in6 a{};
      a.sin6_family = AF_INET6;
      a.sin6_addr = in6addr_loopback;
      a.sin6_port = htons(static_cast<std::uint16_t>(toPort));
      ::sendto(fd, text.data(), text.size(), 0, reinterpret_cast<sockaddr*>(&a), sizeof a);
    } else {
      sockaddr_in a{};
      a.sin_family = AF_INET;
      a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      a.sin_port = htons(static_cast<std::uint16_t>(toPort));
      ::sendto(fd, text.data(), text.size(), 0, reinterpret_cast<sockaddr*>(&a), sizeof a);
    }
  }
  std::string Receive(int timeoutMs = 2000) const {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, timeoutMs) <= 0) return "<none>";
    char buf[2048];
    ssize_t n = ::recv(fd, buf, sizeof buf, 0);
    return n < 0 ? "<error>" : std::string(buf, static_cast<std::size_t>(n));
  }
  bool v6;
  int fd = -1;
  int port = 0;
};

// Polls the queue until n events are there or the time is up. It empties the queue on each pass,
// so the result can hold more than n events, or fewer after a timeout; callers check the size.
std::vector<NetEvent> WaitEvents(std::size_t n, int timeoutMs = 2000) {
  std::vector<NetEvent> out;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (out.size() < n && std::chrono::steady_clock::now() < deadline) {
    NetEvent e;
    while (NetEventQueue::TryDequeue(e)) out.push_back(std::move(e));
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return out;
}

// Works without a pump: the tests take events straight from the process-wide queue, which is
// emptied before and after each test.
class UdpConnectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AppConfig::ResetToDefaults();
    NetEventQueue::Clear();
    logId = engine::Logger::Instance().AddThreadedCallback(
        [this](std::string_view m, std::string_view, engine::LogType) {
          std::lock_guard<std::mutex> g(lock);
          logs += std::string(m) + "\n";
        });
  }
  // The connection goes first, then this fixture's hold on the I/O thread, and the log callback
  // last, since it writes into members of this object.
  void TearDown() override {
    udp.reset();
    io.reset();
    engine::Logger::Instance().RemoveThreadedCallback(logId);
    NetEventQueue::Clear();
    AppConfig::ResetToDefaults();
  }
  // Has to be declared before udp, whose initialiser uses it; members are initialised in the order
  // of their declaration.
  std::shared_ptr<NetIoThread> io = std::make_shared<NetIoThread>();
  std::unique_ptr<UdpConnection> udp = std::make_unique<UdpConnection>(io);
  std::mutex lock;
  std::string logs;
  int logId = 0;
};

TEST_F(UdpConnectionTest, OnlyTheServersDatagramsArriveInOrder) {
  for (bool v6 : {false, true}) {
    SCOPED_TRACE(v6 ? "::1" : "127.0.0.1");
    // The stranger is bound to the same loopback address as the server, so the port is all that
    // sets its datagrams apart.
    UdpPeer server(v6), stranger(v6);
    udp->Connect(v6 ? "::1" : "127.0.0.1", server.port);
    const int local = udp->LocalPort();
    ASSERT_NE(local, 0);
    // The client sends; the server answers from its own port, a stranger from another one.
    udp->Send(B("hello"));
    EXPECT_EQ(server.Receive(), "hello");
    // Sent ahead of the server's datagrams, so if it were let through it would most likely be the
    // first event.
    stranger.SendTo(local, "intruder");
    server.SendTo(local, "one");
    server.SendTo(local, "two");
    auto events = WaitEvents(2);
    // After the two expected events, a short wait and a last emptying of the queue catch any
    // datagram that should have been filtered out.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    NetEvent extra;
    while (NetEventQueue::TryDequeue(extra)) events.push_back(extra);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].code, 106);
    EXPECT_EQ(S(*events[0].payload), "one");
    EXPECT_EQ(S(*events[1].payload), "two");
    udp->Close();
    EXPECT_FALSE(udp->IsOpen());
  }
}

TEST_F(UdpConnectionTest, SendBeforeConnectDoesNothingAndABadAddressClosesThePreviousClient) {
  udp->Send(B("nobody"));
  EXPECT_EQ(logs, "");
  struct Case {
    const char* host;
    int port;
  };
  // A port of 0 here means that the server's real port is used, so the host is the one thing wrong
  // in those cases. The last two have a valid host and a port outside the 16-bit range.
  const Case bad[] = {{"localhost", 0}, {"game.example", 0}, {"1.2.3", 0}, {"", 0}, {"127.0.0.1", 70000},
                      {"127.0.0.1", -1}};
  for (const auto& c : bad) {
    SCOPED_TRACE(std::string(c.host) + ":" + std::to_string(c.port));
    UdpPeer server;
    udp->Connect("127.0.0.1", server.port);
    const int local = udp->LocalPort();
    ASSERT_TRUE(udp->IsOpen());
    // The call throws, and yet the previous client is closed: a failed Connect leaves no open
    // connection behind.
    EXPECT_THROW(udp->Connect(c.host, c.port ? c.port : server.port), std::invalid_argument);
    EXPECT_FALSE(udp->IsOpen());
    udp->Send(B("after"));  // no client: nothing sent
    EXPECT_EQ(server.Receive(100), "<none>");
    // Uses the port noted before the failed call, to show that nothing is received there any more.
    server.SendTo(local, "to the old port");
    EXPECT_TRUE(WaitEvents(1, 100).empty());
  }

  // A later Connect works again.
  UdpPeer second;
  udp->Connect("127.0.0.1", second.port);
  EXPECT_TRUE(udp->IsOpen());
  second.SendTo(udp->LocalPort(), "new");
  auto events = WaitEvents(1);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(S(*events[0].payload), "new");
}

TEST_F(UdpConnectionTest, ReceivingWaitsWhileTooManyDatagramsAreQueued) {
  constexpr std::size_t kBound = 50;
  AppConfig::MaxQueuedNetEvents = static_cast<std::int32_t>(kBound);
  UdpPeer server;
  udp->Connect("127.0.0.1", server.port);
  const int local = udp->LocalPort();
  // Four times as many datagrams as the bound, each carrying its index as text, so order and gaps
  // can be read from the payloads.
  for (int i = 0; i < 200; ++i) server.SendTo(local, std::to_string(i));

  // Nobody takes events: the queue stops at the bound.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (NetEventQueue::Size() < kBound && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  // Reaching the bound is not enough; the further 100 ms would show the queue growing past it.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(NetEventQueue::Size(), kBound);

  // Taking them resumes the reception; what arrives keeps its order (the system may have dropped
  // some of the rest meanwhile).
  std::vector<int> got;
  auto quietSince = std::chrono::steady_clock::now();
  // Runs until nothing has arrived for 300 ms; each datagram taken starts that time anew.
  while (std::chrono::steady_clock::now() - quietSince < std::chrono::milliseconds(300)) {
    ASSERT_LE(NetEventQueue::Size(), kBound);
    NetEvent e;
    while (NetEventQueue::TryDequeue(e)) {
      got.push_back(std::stoi(S(*e.payload)));
      quietSince = std::chrono::steady_clock::now();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // More than 50 datagrams in total prove that reception went on after the queue had been emptied.
  ASSERT_GT(got.size(), kBound);
  for (std::size_t i = 0; i < got.size(); ++i) {
    // The first 50 must be exactly 0 to 49. After that the numbers have to rise but may skip,
    // because the system can drop datagrams while nobody reads the socket.
    if (i < kBound) {
      EXPECT_EQ(got[i], static_cast<int>(i));
    }
    if (i) {
      EXPECT_LT(got[i - 1], got[i]);
    }
  }
  // One more datagram after the quiet period shows that the connection still receives and did not
  // stay paused.
  server.SendTo(local, "later");
  auto events = WaitEvents(1);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(S(*events[0].payload), "later");
}

}  // namespace
}  // namespace shell
