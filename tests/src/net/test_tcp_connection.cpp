// TcpConnection against small loopback servers: frame cutting across reads, the send counter,
// connect requests during an attempt and while connected, the IPv6-then-IPv4 fall-back, stop
// requests and hostile peers.

#include <gtest/gtest.h>

#include <dirent.h>

#include <atomic>
#include <random>
#include <memory>
#include <string>
#include <thread>

#include "host/engine/core/engine.h"
#include "host/engine/core/log.h"
#include "host/engine/platform/application.h"
#include "src/framework/app_config.h"
#include "src/net/net_event_queue.h"
#include "src/net/net_io_thread.h"
#include "src/net/tcp_connection.h"
#include "tests/src/net/net_test_util.h"

namespace shell {
namespace {

using nettest::B;
using nettest::Cat;
using nettest::Frame;
using nettest::Listener;
using nettest::Pump;
using nettest::S;

// Drives a TcpConnection on its own I/O thread against real loopback sockets and judges it by the
// coded events that the pump collects. In these tests 101 marks an established connection, 102 an
// end from this side, 103 a failed attempt or a close by the peer, 104 a received frame and 105 a
// send handed back while not connected. Limits, host table, platform and event queue are
// process-wide, so the fixture resets them around a test. A test usually connects through
// ConnectTo, acts on the accepted server descriptor, then pumps and compares codes, payloads and
// log text.
class TcpConnectionTest : public ::testing::Test {
 protected:
  // The shared state is put back before the connection exists, so limits or hosts set by an
  // earlier test cannot reach it. The log callback is registered before the I/O thread object is
  // made, so that its first lines are captured too.
  void SetUp() override {
    engine::Engine::Reset();
    engine::Application::Reset();
    AppConfig::ResetToDefaults();
    NetEventQueue::Clear();
    TcpConnection::SetHostTable({});
    logId = engine::Logger::Instance().AddThreadedCallback(
        [this](std::string_view m, std::string_view, engine::LogType) {
          // The callback can run on a thread other than the test's, hence the lock around the
          // append.
          std::lock_guard<std::mutex> g(logLock);
          logs += std::string(m) + "\n";
        });
    io = std::make_shared<NetIoThread>();
    tcp = std::make_shared<TcpConnection>(io);
    tcp->Init();
  }
  // The connection and the I/O thread object are released before the callback is removed and the
  // fixture dies, because the callback writes into this fixture's log string.
  void TearDown() override {
    tcp.reset();
    io.reset();
    engine::Logger::Instance().RemoveThreadedCallback(logId);
    NetEventQueue::Clear();
    TcpConnection::SetHostTable({});
    engine::Engine::Reset();
    engine::Application::Reset();
  }
  // Connects to the listener and accepts the server side.
  int ConnectTo(Listener& server, const std::string& host = "127.0.0.1") {
    tcp->Connect(host, server.port());
    EXPECT_TRUE(pump.UntilCount(1)) << logs;
    EXPECT_EQ(pump.Codes(), std::vector<int>{101});
    // Drops the 101, so that a caller's event counts start with whatever follows the connect.
    pump.Clear();
    int c = server.Accept();
    // An EXPECT in a helper does not stop the calling test, so callers check the returned
    // descriptor again with ASSERT_GE before using it.
    EXPECT_GE(c, 0);
    return c;
  }
  // Returns a copy made under the lock, so the caller can search it while other threads go on
  // logging.
  std::string Logs() {
    std::lock_guard<std::mutex> g(logLock);
    return logs;
  }
  // Counts occurrences of a text; the search resumes one character after each hit, so overlapping
  // matches count as well.
  static std::size_t Count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (auto p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
    return n;
  }

  std::shared_ptr<NetIoThread> io;
  std::shared_ptr<TcpConnection> tcp;
  Pump pump;
  std::mutex logLock;
  // Guarded by logLock. It grows over the whole test, so counts taken from it are totals since
  // SetUp.
  std::string logs;
  int logId = 0;
};

// Head and Tail split a byte string at n, which must not exceed its size. For Frame("hello"), four
// header bytes and five body bytes, a split at 6 gives the header with "he" and then "llo".
Bytes Head(const Bytes& b, std::size_t n) { return Bytes(b.begin(), b.begin() + static_cast<std::ptrdiff_t>(n)); }
Bytes Tail(const Bytes& b, std::size_t n) { return Bytes(b.begin() + static_cast<std::ptrdiff_t>(n), b.end()); }

// Each case sends its chunks over a fresh connection and checks after each one how many frames
// have been cut so far. The events are not cleared between chunks, so the expected counts are
// running totals.
TEST_F(TcpConnectionTest, FramesAreCutAcrossReads) {
  struct Case {
    const char* name;
    std::vector<Bytes> chunks;               // sent one after another, each read on its own
    std::vector<std::size_t> eventsAfter;    // 104 events seen after each chunk
    std::vector<std::string> bodies;         // all bodies, in order
  };
  const Bytes big(3000, 'x');
  // In the second case the first chunk ends with one zero byte that already belongs to the next
  // header; the second chunk completes it to 00 00 00 02 and brings "zz". In the fourth case a
  // header of length zero with nothing behind it yields no event yet, so both frames appear after
  // the second chunk: 0, then 2.
  std::vector<Case> cases = {
      {"body split over reads", {Head(Frame("hello"), 6), Tail(Frame("hello"), 6)}, {0, 1}, {"hello"}},
      {"two frames and a tail in one read", {Cat({Frame("abc"), Frame(""), B(std::string(1, '\0'))}), Cat({B(std::string("\x00\x00\x02", 3)), B("zz")})},
       {2, 3}, {"abc", "", "zz"}},
      {"header split over reads", {B(std::string("\x00\x00", 2)), Cat({B(std::string("\x00\x03", 2)), B("xyz")})},
       {0, 1}, {"xyz"}},
      {"lone empty header waits for a further byte", {Frame(""), Frame("q")}, {0, 2}, {"", "q"}},
      {"header alone, then body", {B(std::string("\x00\x00\x00\x02", 4)), B("ok")}, {0, 1}, {"ok"}},
      {"large frame over many reads", {Frame(std::string(big.begin(), big.end()))}, {1}, {std::string(3000, 'x')}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Listener server;
    int s = ConnectTo(server);
    ASSERT_GE(s, 0);
    for (std::size_t i = 0; i < c.chunks.size(); ++i) {
      Listener::Send(s, c.chunks[i]);
      const std::size_t want = c.eventsAfter[i];
      // Where the expected total is 0 there is no event to wait for; the extra pumping below is
      // then what shows that no frame was cut too early.
      ASSERT_TRUE(pump.UntilCount(want)) << i;
      pump.For(30);  // nothing more arrives from this chunk
      ASSERT_EQ(pump.events.size(), want) << "after chunk " << i;
    }
    ASSERT_EQ(pump.events.size(), c.bodies.size());
    for (std::size_t i = 0; i < c.bodies.size(); ++i) {
      EXPECT_EQ(pump.events[i].code, 104);
      ASSERT_TRUE(pump.events[i].payload.has_value());
      EXPECT_EQ(S(*pump.events[i].payload), c.bodies[i]);
    }
    pump.Clear();
    // Ends the connection before the next case, because a Connect while still connected would put
    // a 102 ahead of the lone 101 that ConnectTo expects.
    tcp->StopReceive();
    ASSERT_TRUE(pump.UntilCount(1));
    EXPECT_EQ(pump.Codes(), std::vector<int>{102});
    pump.Clear();
  }
}

// Follows the counter through its life: 1 after connecting, one more for each counted send,
// unchanged by a raw send, back to 1 when the connection ends, and still advancing for a counted
// send that is refused.
TEST_F(TcpConnectionTest, SendCounterAndRefusedSends) {
  Listener server;
  int s = ConnectTo(server);
  ASSERT_GE(s, 0);
  EXPECT_EQ(tcp->sendCounter(), 1);
  PacketBuffer first;
  first.WriteString("hi");
  EXPECT_EQ(tcp->SendCounted(first), 2);
  EXPECT_TRUE(first.IsClosed());  // taken by the connected send
  PacketBuffer second;
  second.WriteByte(7);
  EXPECT_EQ(tcp->SendCounted(second), 3);
  PacketBuffer raw;
  raw.WriteRawBytes(B("RAW"));
  tcp->SendRaw(raw);
  // Unlike the counted send above, the raw send leaves the caller's buffer open.
  EXPECT_FALSE(raw.IsClosed());
  EXPECT_EQ(tcp->sendCounter(), 3);  // a raw send leaves the counter
  // 16 bytes in all: a frame with a four-byte body (the string's two-byte length 00 02 and "hi"),
  // a frame with the single byte 07, and the raw bytes without any header.
  EXPECT_EQ(Listener::Read(s, 8 + 5 + 3), Cat({Frame(std::string("\x00\x02hi", 4)), Frame("\x07"), B("RAW")}));

  // The server closes: 103, the counter starts again at 1.
  server.CloseClient(s);
  ASSERT_TRUE(pump.UntilCount(1));
  EXPECT_EQ(pump.Codes(), std::vector<int>{103});
  EXPECT_FALSE(tcp->IsConnected());
  EXPECT_EQ(tcp->sendCounter(), 1);
  pump.Clear();

  PacketBuffer late;
  late.WriteString("x");
  // The close set the counter to 1, so this refused send returns 2. The buffer stays open, in
  // contrast to the send that was taken while connected.
  EXPECT_EQ(tcp->SendCounted(late), 2);  // even while not connected
  EXPECT_FALSE(late.IsClosed());
  PacketBuffer lateRaw;
  lateRaw.WriteRawBytes(B("r"));
  tcp->SendRaw(lateRaw);
  // Each refused send comes back as one 105 event carrying its bytes, in the order of the calls.
  ASSERT_TRUE(pump.UntilCount(2));
  ASSERT_EQ(pump.Codes(), (std::vector<int>{105, 105}));
  EXPECT_EQ(S(*pump.events[0].payload), std::string("\x00\x01x", 3));  // the body, no header
  EXPECT_EQ(S(*pump.events[1].payload), "r");
}

TEST_F(TcpConnectionTest, ConnectRequestsDuringAnAttemptAndWhileConnected) {
  Listener a, b;
  // Two listeners let the test tell from the accepting side which request was carried out.
  tcp->Connect("127.0.0.1", a.port());
  tcp->Connect("127.0.0.1", b.port());  // ignored: an attempt is under way
  EXPECT_TRUE(tcp->IsConnecting());
  ASSERT_TRUE(pump.UntilCount(1));
  // The extra 50 ms would bring up a second 101 if the ignored request had been queued and carried
  // out later.
  pump.For(50);
  EXPECT_EQ(pump.Codes(), std::vector<int>{101});
  pump.Clear();
  int sa = a.Accept();
  ASSERT_GE(sa, 0);
  // A negative result after 50 ms means that nothing ever connected to the second listener.
  EXPECT_LT(b.Accept(50), 0);
  EXPECT_EQ(Count(Logs(), "connecting to"), 1u);

  // While connected: the open connection ends (one 102) before the new attempt.
  tcp->Connect("127.0.0.1", b.port());
  ASSERT_TRUE(pump.UntilCount(2));
  pump.For(30);
  EXPECT_EQ(pump.Codes(), (std::vector<int>{102, 101}));
  // The 102 alone would not prove that the old socket was closed; this checks it from the server's
  // end.
  EXPECT_TRUE(Listener::SeesClose(sa));
  pump.Clear();
  int sb = b.Accept();
  ASSERT_GE(sb, 0);
  Listener::Send(sb, Frame("from b"));
  ASSERT_TRUE(pump.UntilCount(1));
  EXPECT_EQ(S(*pump.events[0].payload), "from b");
  pump.Clear();

  // After a failed connect (103) a new request starts a new attempt.
  b.CloseClient(sb);
  // Takes away the 103 caused by the server's close, so the next 103 can only belong to the failed
  // connect.
  ASSERT_TRUE(pump.UntilCount(1));
  pump.Clear();
  int closedPort = 0;
  {
    // The inner scope destroys the listener and leaves a port number on which nothing listens, so
    // the attempt below is refused.
    Listener gone;
    closedPort = gone.port();
  }
  tcp->Connect("127.0.0.1", closedPort);
  ASSERT_TRUE(pump.UntilCount(1));
  EXPECT_EQ(pump.Codes(), std::vector<int>{103});
  pump.Clear();
  tcp->Connect("127.0.0.1", a.port());
  ASSERT_TRUE(pump.UntilCount(1));
  EXPECT_EQ(pump.Codes(), std::vector<int>{101});
}

TEST_F(TcpConnectionTest, StopReceiveEndsWith102AndLeavesIdle) {
  Listener server;
  int s = ConnectTo(server);
  ASSERT_GE(s, 0);
  tcp->StopReceive();
  // The state changes within the call itself, before any event has been pumped.
  EXPECT_FALSE(tcp->IsConnected());
  ASSERT_TRUE(pump.UntilCount(1));
  // The second call comes after the first 102 has been seen; another 102 from it would make the
  // comparison below fail.
  tcp->StopReceive();  // idle: nothing
  pump.For(30);
  EXPECT_EQ(pump.Codes(), std::vector<int>{102});
  EXPECT_TRUE(Listener::SeesClose(s));
  EXPECT_NE(Logs().find("receive cancelled"), std::string::npos);
}

TEST_F(TcpConnectionTest, IPv6AttemptFallsBackToIPv4Once) {
  if (!TcpConnection::IPv6Supported()) GTEST_SKIP() << "no IPv6 sockets";
  // Must come before Connect, as the platform is read from process-wide state; the fixture resets
  // it afterwards.
  engine::Application::setPlatform(engine::RuntimePlatform::IPhonePlayer);
  Listener server;  // 127.0.0.1 only: the IPv6 attempt is refused
  // Gives the name three addresses without a real lookup. The log checks below show what becomes
  // of them: "::" is passed over, "::1" is tried first, and the second attempt is logged under the
  // host name.
  TcpConnection::SetHostTable({{"dual.test", {"::", "::1", "127.0.0.1"}}});
  tcp->Connect("dual.test", server.port());
  ASSERT_TRUE(pump.UntilCount(1)) << Logs();
  // The refused IPv6 attempt stays invisible to the event queue: the caller sees one 101 and no
  // 103.
  EXPECT_EQ(pump.Codes(), std::vector<int>{101});
  EXPECT_TRUE(tcp->ipv6Failed());
  EXPECT_FALSE(tcp->usingIPv6());
  const std::string port = std::to_string(server.port());
  std::string l = Logs();
  EXPECT_NE(l.find("connecting to ::1:" + port), std::string::npos) << l;  // "::" was skipped
  EXPECT_NE(l.find("connecting to dual.test:" + port), std::string::npos) << l;
  EXPECT_EQ(Count(l, "connecting to"), 2u);
  pump.Clear();

  // Later attempts go straight to IPv4.
  tcp->StopReceive();
  ASSERT_TRUE(pump.UntilCount(1));
  pump.Clear();
  tcp->Connect("dual.test", server.port());
  ASSERT_TRUE(pump.UntilCount(1));
  EXPECT_EQ(pump.Codes(), std::vector<int>{101});
  // The log was not cleared, so this total is the two attempts from before plus a single new one;
  // another IPv6 try would make it four.
  EXPECT_EQ(Count(Logs(), "connecting to"), 3u);
}

TEST_F(TcpConnectionTest, IPv6ServerOnLoopback) {
  if (!TcpConnection::IPv6Supported()) GTEST_SKIP() << "no IPv6 sockets";
  engine::Application::setPlatform(engine::RuntimePlatform::IPhonePlayer);
  // With true the listener sits on the IPv6 loopback address, and the literal "::1" is passed as
  // the host in place of a name from the table.
  Listener server(true);
  int s = ConnectTo(server, "::1");
  ASSERT_GE(s, 0);
  EXPECT_TRUE(tcp->usingIPv6());
  Listener::Send(s, Frame("six"));
  ASSERT_TRUE(pump.UntilCount(1));
  EXPECT_EQ(S(*pump.events[0].payload), "six");
}

TEST_F(TcpConnectionTest, ConnectTimeoutGives103) {
  // The first value is the lookup timeout, the second the connect timeout: 100 ms keeps the test
  // short.
  tcp->SetTimeouts(2000, 100);
  // A listener whose backlog is full leaves further connects pending.
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  // The port stays 0, so the system picks a free one at bind. getsockname writes it back into the
  // same struct, which then serves both the fillers and the Connect below.
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  ::listen(fd, 0);
  socklen_t len = sizeof a;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  std::vector<int> fillers;
  // Nobody accepts on this socket, so these four connects use up its backlog. They are
  // non-blocking because a blocking one could hang the test itself.
  for (int i = 0; i < 4; ++i) {
    int c = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    ::connect(c, reinterpret_cast<sockaddr*>(&a), sizeof a);
    fillers.push_back(c);
  }
  tcp->Connect("127.0.0.1", ntohs(a.sin_port));
  ASSERT_TRUE(pump.UntilCount(1, 3000));
  EXPECT_EQ(pump.Codes(), std::vector<int>{103});  // whether refused or timed out: failed once
  // Waits longer than the 100 ms connect timeout, so a timeout that fired after the failure was
  // already reported would show up as a second event.
  pump.For(150);
  EXPECT_EQ(pump.events.size(), 1u);
  for (int c : fillers) ::close(c);
  ::close(fd);
}

// A frame whose header declares more than the limit ends the connection with 102, while the valid
// frame sent in front of it is still delivered.
TEST_F(TcpConnectionTest, OverlongDeclaredLengthCloses) {
  struct Case {
    const char* name;
    std::int64_t limit;
    Bytes bytes;
  };
  // The table is filled before the loop changes the limit, so the first case holds the default.
  // That case sends the four bytes FF FF FF FF (4294967295) and no body: the end must come from
  // the header alone. The second declares 11 bytes against a limit of 10.
  std::vector<Case> cases = {
      {"4 GB header with the default limit", AppConfig::MaxFrameLength, Cat({Frame("ok"), B(std::string("\xFF\xFF\xFF\xFF", 4))})},
      {"one byte over a small limit", 10, Cat({Frame("ok"), Frame(std::string(11, 'a'))})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Set before the connection is made; the reset in SetUp undoes it for the next test.
    AppConfig::MaxFrameLength = c.limit;
    Listener server;
    int s = ConnectTo(server);
    ASSERT_GE(s, 0);
    Listener::Send(s, c.bytes);
    ASSERT_TRUE(pump.UntilCount(2));
    pump.For(30);
    ASSERT_EQ(pump.Codes(), (std::vector<int>{104, 102}));
    EXPECT_EQ(S(*pump.events[0].payload), "ok");
    EXPECT_FALSE(tcp->IsConnected());
    EXPECT_TRUE(Listener::SeesClose(s));
    EXPECT_NE(Logs().find("frame too long"), std::string::npos);
    pump.Clear();
  }
}

TEST_F(TcpConnectionTest, AFloodStaysUnderTheBoundsAndArrivesInOrder) {
  // The peer sends chunks of frames, each closed by a frame carrying the chunk's number, as fast as
  // it can, and then closes. While nobody takes events the connection's backlog stops at a bound
  // and the peer is held up by flow control; taking events resumes the reading, and every frame
  // arrives, in order, before the close (103).
  struct Case {
    const char* name;
    std::int32_t maxEvents;
    std::int64_t maxBytes;
    std::size_t body;  // bytes of each frame but the numbered one
    // Both cases send about 12.6 MB: 768 chunks of 4095 * 4 + 8 = 16388 bytes, and 48 chunks of
    // 255 * 1028 + 8 = 262148 bytes. The total has to exceed what the event bound and the socket
    // buffers can hold together, or the peer would finish without being held up.
    int perChunk, chunks;
  };
  const Case cases[] = {
      {"empty frames against the event bound", 5000, 1 << 30, 0, 4095, 768},
      {"1 KB frames against the byte bound", 1 << 30, 256 * 1024, 1024, 255, 48},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // In each case one of the two bounds is set to 1 << 30, out of reach, so the other one is what
    // stops the reading.
    AppConfig::MaxQueuedNetEvents = c.maxEvents;
    AppConfig::MaxQueuedNetBytes = c.maxBytes;
    // The event bound is checked exactly, whereas the byte bound may be passed by one body: with
    // 262144 and 1024 the backlog may reach 263168. The slack is the number of queued events that
    // the connection's backlog does not count.
    auto underBounds = [&](std::size_t slack) {
      const NetEventQueue::Backlog b = tcp->QueuedBacklog();
      return b.events <= static_cast<std::size_t>(c.maxEvents) && b.bytes <= static_cast<std::size_t>(c.maxBytes) + c.body &&
             NetEventQueue::Size() <= b.events + slack;
    };
    Listener server;
    int s = ConnectTo(server);
    ASSERT_GE(s, 0);
    int small = 64 * 1024;  // so that the peer is held up soon
    ::setsockopt(s, SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
    std::atomic<int> chunksSent{0};
    std::atomic<bool> stop{false};
    std::thread peer([&] {
      Bytes frame = Frame(std::string(c.body, 'b'));
      // The stop flag lets the thread leave early if the reading loop below gives up.
      for (int k = 0; k < c.chunks && !stop; ++k) {
        Bytes chunk;
        for (int i = 0; i < c.perChunk; ++i) chunk.insert(chunk.end(), frame.begin(), frame.end());
        // The chunk number travels as the four raw bytes of an int. The reader tells it from the
        // other frames by size, so a case's body must not be 4 bytes long.
        Bytes number = Frame(std::string(reinterpret_cast<const char*>(&k), sizeof k));
        chunk.insert(chunk.end(), number.begin(), number.end());
        Listener::Send(s, chunk);
        ++chunksSent;
      }
      ::shutdown(s, SHUT_WR);  // the end follows the last frame
    });

    // Nobody takes events: the backlog fills to the bound and stays there; the peer stalls.
    auto lastChange = std::chrono::steady_clock::now();
    int lastSent = -1;
    const auto giveUp = lastChange + std::chrono::seconds(10);
    // Ends once the peer has completed no further chunk for 300 ms, which is taken as a stall, or
    // after 10 seconds in total.
    while (std::chrono::steady_clock::now() - lastChange < std::chrono::milliseconds(300) &&
           std::chrono::steady_clock::now() < giveUp) {
      engine::Engine::DrainMainThreadQueue();
      ASSERT_TRUE(underBounds(0));
      if (chunksSent != lastSent) {
        lastSent = chunksSent;
        lastChange = std::chrono::steady_clock::now();
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // With fewer chunks sent than planned, the thread is blocked in a send, so the bound has
    // reached the peer through flow control.
    EXPECT_LT(chunksSent.load(), c.chunks) << "the peer was never held up";

    // Taking events (a few thousand per round) resumes the reading; the order is kept.
    int chunk = 0, inChunk = 0;
    bool inOrder = true, closed = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!closed && inOrder && std::chrono::steady_clock::now() < deadline) {
      engine::Engine::DrainMainThreadQueue();
      ASSERT_TRUE(underBounds(1));  // the close is not counted
      NetEvent e;
      // At most 3000 events are taken per round, so the bounds are checked again and again while
      // reading resumes, not just once at the end.
      for (int taken = 0; taken < 3000 && !closed && NetEventQueue::TryDequeue(e); ++taken) {
        if (e.code == 103) {
          closed = true;
          // The close is in order if all numbered chunks were seen and no frame came after the
          // last number.
          inOrder = chunk == c.chunks && inChunk == 0;
        } else if (e.code != 104 || !e.payload) {
          inOrder = false;
        } else if (e.payload->size() == c.body) {
          ++inChunk;
        } else {
          // A number frame must carry the next expected number and follow exactly perChunk
          // ordinary frames. A payload of another size leaves -1, which matches no chunk.
          int number = -1;
          if (e.payload->size() == sizeof number) std::memcpy(&number, e.payload->data(), sizeof number);
          inOrder = number == chunk && inChunk == c.perChunk;
          ++chunk;
          inChunk = 0;
        }
        // Leaves before the next dequeue, so a later frame cannot set inOrder back to true.
        if (!inOrder) break;
      }
      if (NetEventQueue::Size() == 0) std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    stop = true;
    peer.join();
    EXPECT_TRUE(inOrder) << "at chunk " << chunk << " after " << inChunk << " frames";
    EXPECT_TRUE(closed);
    EXPECT_EQ(chunksSent.load(), c.chunks);
    NetEventQueue::Clear();
  }
}

TEST_F(TcpConnectionTest, APeerThatNeverReadsEndsTheConnectionWith102) {
  struct Case {
    const char* name;
    std::int64_t bound;
    int sendTimeoutMs;
    std::size_t sendAtMost;  // bytes sent before waiting for the end
    const char* reason;
  };
  // Each case puts the other limit out of reach. The first has a 1 MiB bound and a send timeout of
  // 60 s, longer than the 10 s waited below; the second has a bound of 1 << 40 bytes and a timeout
  // of 300 ms, and sends up to 48 MiB, that is 768 bodies of 64 KiB.
  const Case cases[] = {
      {"a send past the pending bound", 1 << 20, 60000, 256u << 20, "send buffer full"},
      {"a write without progress for the send timeout", 1ll << 40, 300, 48u << 20, "made no progress for 300 ms"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    AppConfig::MaxPendingSendBytes = c.bound;
    // The first two arguments keep the class's own defaults; only the send timeout differs between
    // the cases.
    tcp->SetTimeouts(TcpConnection::kLookupTimeoutMs, TcpConnection::kConnectTimeoutMs, c.sendTimeoutMs);
    Listener server;
    int s = ConnectTo(server);
    ASSERT_GE(s, 0);
    // A small receive buffer on the server side, which is not read, makes the data back up on the
    // client soon.
    int small = 4096;
    ::setsockopt(s, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    const std::string body(64 * 1024, 'w');
    std::size_t sent = 0;
    NetEvent e;
    bool ended = false;
    while (sent < c.sendAtMost && !ended) {
      PacketBuffer p;
      p.WriteRawBytes(Bytes(body.begin(), body.end()));
      tcp->SendCounted(p);
      sent += body.size();
      // Stops sending as soon as an event is queued: a send after the end would add a 105 and
      // spoil the check for a single 102.
      ended = NetEventQueue::Size() > 0;
    }
    ASSERT_TRUE(pump.UntilCount(1, 10000)) << "sent " << sent;
    pump.For(50);
    EXPECT_EQ(pump.Codes(), std::vector<int>{102});
    EXPECT_FALSE(tcp->IsConnected());
    // The code is 102 in both cases, so the log text is what shows which limit ended the
    // connection.
    EXPECT_NE(Logs().find(c.reason), std::string::npos) << Logs();
    pump.Clear();
  }
}

TEST_F(TcpConnectionTest, SlowServerAndCloseMidFrame) {
  Listener server;
  int s = ConnectTo(server);
  ASSERT_GE(s, 0);
  const std::string body(150, 'k');
  Bytes frames = Cat({Frame(body), Frame("end")});
  std::thread slow([&] {
    // 161 single-byte sends (154 + 7) about 1 ms apart, so headers as well as bodies can arrive in
    // pieces.
    for (std::uint8_t b : frames) {
      Listener::Send(s, Bytes{b});
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  });
  // The result is kept and asserted after the join, because a failing ASSERT returns at once and
  // destroying a thread that is still joinable terminates the program.
  bool ok = pump.UntilCount(2, 10000);
  slow.join();
  ASSERT_TRUE(ok);
  EXPECT_EQ(S(*pump.events[0].payload), body);
  EXPECT_EQ(S(*pump.events[1].payload), "end");
  pump.Clear();

  // Half a frame, then the server closes: 103 and nothing delivered; the next connection starts
  // with an empty receive buffer.
  Bytes half = Frame("0123456789");
  // Keeps 8 of the 14 bytes: the header, which announces 10, and "0123".
  half.resize(8);
  Listener::Send(s, half);
  // Gives the half frame time to be read before the close arrives.
  pump.For(20);
  server.CloseClient(s);
  ASSERT_TRUE(pump.UntilCount(1));
  pump.For(20);
  EXPECT_EQ(pump.Codes(), std::vector<int>{103});
  pump.Clear();
  int s2 = ConnectTo(server);
  ASSERT_GE(s2, 0);
  // Had the 8 old bytes been kept, these would be taken as the rest of the old body and "fresh"
  // would not come out.
  Listener::Send(s2, Frame("fresh"));
  ASSERT_TRUE(pump.UntilCount(1));
  EXPECT_EQ(S(*pump.events[0].payload), "fresh");
}

TEST_F(TcpConnectionTest, RandomFramesInRandomChunks) {
  Listener server;
  int s = ConnectTo(server);
  ASSERT_GE(s, 0);
  // Turns off the delaying of small sends, so the random chunk borders are less likely to be
  // merged before they reach the reader.
  int one = 1;
  ::setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  // The fixed seed repeats the same bodies on every run. The sender thread uses the generator too,
  // but starts after the bodies are done, so the two uses do not overlap.
  std::mt19937 rng(1234);
  std::vector<std::string> bodies;
  Bytes stream;
  for (int i = 0; i < 300; ++i) {
    // Every seventh body is empty; of the others, every fifth index can reach 29999 bytes and the
    // rest stay below 300.
    const std::size_t len = (i % 7 == 0) ? 0 : rng() % (i % 5 == 0 ? 30000 : 300);
    std::string body(len, '\0');
    for (auto& ch : body) ch = static_cast<char>(rng());
    bodies.push_back(body);
    Bytes f = Frame(body);
    stream.insert(stream.end(), f.begin(), f.end());
  }
  stream.push_back(0);  // a further byte, so that a final empty frame is cut too
  std::thread sender([&] {
    std::size_t at = 0;
    while (at < stream.size()) {
      // Chunks of 1 to 9000 bytes, cut to what is left, so one may hold many frames or just a part
      // of one.
      const std::size_t n = std::min<std::size_t>(1 + rng() % 9000, stream.size() - at);
      Listener::Send(s, Bytes(stream.begin() + static_cast<std::ptrdiff_t>(at), stream.begin() + static_cast<std::ptrdiff_t>(at + n)));
      at += n;
      if (at % 3 == 0) std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  });
  bool ok = pump.UntilCount(bodies.size(), 10000);
  sender.join();
  ASSERT_TRUE(ok) << pump.events.size();
  for (std::size_t i = 0; i < bodies.size(); ++i) {
    ASSERT_EQ(pump.events[i].code, 104) << i;
    ASSERT_EQ(S(*pump.events[i].payload), bodies[i]) << i;
  }
}

TEST_F(TcpConnectionTest, OneEventPerDisconnection) {
  Listener server;
  int s = ConnectTo(server);
  ASSERT_GE(s, 0);
  // A reset while sends are going out: read and write both fail, one event is posted.
  server.ResetClient(s);
  // Sends issued after the connection has ended may come back as 105 events, which is why the
  // checks below look at 102 and 103 and not at the total number of events.
  for (int i = 0; i < 20; ++i) {
    PacketBuffer p;
    p.WriteRawBytes(Bytes(1000, 1));
    tcp->SendCounted(p);
  }
  ASSERT_TRUE(pump.Until([](const std::vector<NetEvent>& e) {
    for (const auto& x : e)
      if (x.code == 102 || x.code == 103) return true;
    return false;
  }));
  // Leaves time for the other failing direction to post a second end before the ends are counted.
  pump.For(100);
  int ends = 0;
  for (const auto& e : pump.events) ends += (e.code == 102 || e.code == 103);
  EXPECT_EQ(ends, 1);
}

// Counts the entries of this process's descriptor directory. The dot entries and the descriptor
// used for the listing are included, which does not matter as long as two results are compared.
// Without that directory the result is 0.
std::size_t OpenDescriptors() {
  std::size_t n = 0;
  if (DIR* d = ::opendir("/proc/self/fd")) {
    while (::readdir(d)) ++n;
    ::closedir(d);
  }
  return n;
}

TEST_F(TcpConnectionTest, ThousandConnectDisconnectCycles) {
  Listener server;
  // Taken once the listener and the fixture's own objects exist, so they do not count as growth.
  const std::size_t before = OpenDescriptors();
  for (int i = 0; i < 1000; ++i) {
    tcp->Connect("127.0.0.1", server.port());
    ASSERT_TRUE(pump.UntilCount(1)) << i;
    ASSERT_EQ(pump.events.back().code, 101) << i;
    int s = server.Accept();
    ASSERT_GE(s, 0);
    // Odd rounds are ended by the client, even rounds by the server, so both closing paths are
    // checked for leftover descriptors.
    if (i % 2) {
      tcp->StopReceive();
      // The 101 is still in the list, so the end is the second event.
      ASSERT_TRUE(pump.UntilCount(2)) << i;
      server.CloseClient(s);
    } else {
      server.CloseClient(s);
      ASSERT_TRUE(pump.UntilCount(2)) << i;
    }
    ASSERT_EQ(pump.events.size(), 2u) << i;
    pump.Clear();
  }
  pump.For(50);  // let the I/O thread close the last sockets
  // One descriptor lost per round would add about 1000; the margin of 4 covers a few that are
  // still being closed.
  EXPECT_LE(OpenDescriptors(), before + 4);  // no descriptor per cycle is kept
}

TEST(TcpConnectionHelpers, StaticHelpers) {
  // The two lowest bytes, 07 08, come out in reverse as 08 07; the higher bytes are dropped. A
  // count of 0 gives 0, and 8 reverses the whole value.
  EXPECT_EQ(TcpConnection::ReverseLowBytes(0x0102030405060708ull, 2), 0x0807u);
  EXPECT_EQ(TcpConnection::ReverseLowBytes(0x0102030405060708ull, 0), 0u);
  EXPECT_EQ(TcpConnection::ReverseLowBytes(0x0102030405060708ull, 8), 0x0807060504030201ull);
  const std::uint8_t bytes[] = {1, 2};
  // From the last byte to the first: ((s + k) << 1 ^ 2) << 1 ^ 1.
  EXPECT_EQ(TcpConnection::ChecksumBytes(0, bytes), (((0x9E3779B9u << 1) ^ 2u) << 1) ^ 1u);
  EXPECT_EQ(TcpConnection::BytesToText(bytes), "0102");
}

}  // namespace
}  // namespace shell
