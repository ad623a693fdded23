#pragma once
// TcpConnection: the shell's one connection to a game server over TCP.
//
// Frames (both directions): a 32-bit unsigned big-endian body length, then the body. Every change
// and every received frame becomes a network event on NetEventQueue:
//   101 connected; 102 ended by a stop request, Close or an error (start of an attempt, read,
//   write, a frame longer than AppConfig::MaxFrameLength, a send past the pending bound or one
//   that makes no progress); 103 connect failed or timed out, or
//   the server closed; 104 a frame's body; 105 a send while not connected, with the unsent bytes
//   (a framed send's body without its header).
// Each connection ends with exactly one event.
//
// Threads: every public operation runs on the main thread, and so does every continuation (the
// I/O thread hands results back through engine::Engine::Post), so the fields here take no lock.
// Name look-ups, connects, reads and writes run on the network I/O thread; the socket objects are
// touched only there.
//
// Connect: an attempt under way makes a new request a no-op. A request while connected closes
// the open connection first (its one 102 event). On the phone platform with IPv6 available (and
// no IPv6 failure yet on this object) the host is looked up first (at most 2000 ms); the first
// IPv6 address found (other than the unspecified one) is tried; when that attempt fails, one
// IPv4 attempt to the requested host follows and this object never tries IPv6 again. Each attempt
// is raced against a 5000 ms timeout. A look-up that fails counts as a failed connect (103).
//
// Receiving: reads of up to 20480 bytes go into one read buffer per object (cleared after each
// read); the I/O thread moves each read's bytes to a locked stage and reads on (it pauses while
// kStageLimit bytes wait), and the main thread takes the staged bytes and cuts the frames; the
// bytes not yet cut into frames start empty on every new connection. A lone 4-byte header waits
// for a further byte before its (empty) frame is cut. A frame's body becomes the event's payload
// without a further copy.
//
// Bounded memory: while this connection's events waiting in the queue exceed
// AppConfig::MaxQueuedNetEvents or AppConfig::MaxQueuedNetBytes, no more frames are cut and the
// staged bytes are not taken, so the I/O thread stops reading and TCP flow control slows the
// peer; cutting and reading resume once the scripts have taken half of them.
//
// Sending: the bytes go to the I/O thread, which writes them in order. Those not yet written are
// bounded by AppConfig::MaxPendingSendBytes: a send that would pass the bound ends the connection
// (102), and so does a write that makes no progress for the send timeout (2000 ms), each with a
// warning naming the reason.
//
// The send counter is 1 after construction, after a connect and after a disconnect; every framed
// send increases it first and returns it.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "src/net/net_event_code.h"
#include "src/net/net_event_queue.h"
#include "src/net/net_io_thread.h"
#include "src/net/packet_buffer.h"
#include "src/net/raw_bytes.h"
#include "src/util/bytes.h"

namespace shell {

class TcpConnection : public std::enable_shared_from_this<TcpConnection> {
 public:
  static constexpr std::size_t kReadBufferSize = 20480;
  static constexpr int kLookupTimeoutMs = 2000;
  static constexpr int kConnectTimeoutMs = 5000;
  static constexpr int kSocketTimeoutMs = 2000;
  // Received bytes the I/O thread may hold for the main thread before it stops reading.
  static constexpr std::size_t kStageLimit = 1024 * 1024;

  // Made through std::make_shared (continuations hold weak references to it).
  explicit TcpConnection(std::shared_ptr<NetIoThread> io);
  ~TcpConnection();
  TcpConnection(const TcpConnection&) = delete;
  TcpConnection& operator=(const TcpConnection&) = delete;

  void Init();
  void Connect(const std::string& host, int port);
  // AppConfig::ServerHost and AppConfig::ServerPort.
  void ConnectToConfiguredServer();
  // While receiving: ends the connection with 102. Otherwise nothing.
  void StopReceive();
  // Ends a connection (102 while receiving) and abandons an attempt under way (no event).
  void Close();
  bool IsConnected() const { return client_ != nullptr && clientConnected_; }
  bool IsConnecting() const { return connecting_; }

  // Framed send; returns the send counter after this send's increase. While connected the
  // buffer is closed once its bytes are taken; otherwise it stays open (105 carries the body).
  int SendCounted(PacketBuffer& buffer);
  void SendFramed(PacketBuffer& buffer) { SendCounted(buffer); }
  // The buffer's bytes without a header; the counter is unchanged and the buffer stays open.
  void SendRaw(PacketBuffer& buffer);

  int sendCounter() const { return sendCounter_; }
  // This connection's events waiting in the event queue.
  NetEventQueue::Backlog QueuedBacklog() const { return NetEventQueue::BacklogOf(source_); }
  bool usingIPv6() const { return usingIPv6_; }
  bool ipv6Failed() const { return ipv6Failed_; }

  // Tests: attempt timeouts, and a fixed host table consulted before the system's name look-up
  // (host name -> address texts, in order).
  void SetTimeouts(int lookupMs, int connectMs, int sendMs = kSocketTimeoutMs) {
    lookupTimeoutMs_ = lookupMs;
    connectTimeoutMs_ = connectMs;
    sendTimeoutMs_ = sendMs;
  }
  static void SetHostTable(std::map<std::string, std::vector<std::string>> table);
  // Whether the socket layer can make IPv6 sockets (probed once).
  static bool IPv6Supported();

  // Helpers that no part of the shell calls.
  static std::uint32_t ChecksumBytes(std::uint32_t seed, std::span<const std::uint8_t> bytes);
  static std::uint64_t ReverseLowBytes(std::uint64_t value, int count);
  static std::string BytesToText(std::span<const std::uint8_t> bytes) { return PacketBuffer::BytesToText(bytes); }

  struct Link;  // the I/O side of one attempt (socket, timer, write queue)

 private:
  enum class ConnectResult { Connected, Failed, StartError };

  void StartLookup(const std::string& host, int port);
  void OnLookupDone(std::uint64_t attempt, const std::vector<std::string>& ipv6Addresses);
  void StartAttempt(const std::string& host, int port, bool ipv6);
  void OnConnectDone(std::uint64_t linkId, ConnectResult result, const std::string& message);
  void StartReceiveLoop();
  // Forgets every received byte not yet cut into frames.
  void ResetReceive();
  // Starts the link's read loop on the I/O thread (again, after it paused on a full stage).
  void IssueRead();
  // The I/O thread staged bytes (or the end) for the main thread.
  void OnReceived(std::uint64_t linkId);
  // The queue has taken enough of this connection's events.
  void ResumeReceive();
  // Cuts the held bytes, then takes the staged ones, until the backlog is full or nothing is left;
  // the end of the stream is handled once every byte before it is cut.
  void Receive();
  // Asks the queue to resume this connection once its backlog has drained; false when it has.
  bool WaitForDrain();
  static void ReadOnIo(const std::shared_ptr<Link>& link, std::shared_ptr<std::array<std::uint8_t, kReadBufferSize>> buffer);
  // Cuts frames from the held bytes while the backlog has room; false when the connection was
  // ended (a declared length over the limit).
  bool CutHeld();
  // A frame body of n bytes in an array of its own (a spare one for a small body when there is).
  Bytes SmallBody(const std::uint8_t* p, std::size_t n, bool& noSpares);
  static constexpr std::size_t kSparesAtOnce = 64;
  void OnLinkWriteError(std::uint64_t linkId, const std::string& message);
  // I/O thread: ends the connect race of the link once (and hands the result to the main thread).
  static void DecideOnIo(const std::shared_ptr<Link>& link, bool connected, const std::string& message);
  static void StartWrite(const std::shared_ptr<Link>& link);
  static void WriteSome(const std::shared_ptr<Link>& link);
  static void WatchSend(const std::shared_ptr<Link>& link);
  void HandleDisconnect(bool closed, const std::string& reason);
  // Closes and forgets the current link (no event).
  void DropClient();
  // Hands the bytes to the connected link, or ends the connection (102) when they would take the
  // bytes not yet written past AppConfig::MaxPendingSendBytes.
  void WriteToLink(RawBytes bytes);
  std::uint64_t CurrentLinkId() const { return client_ ? clientId_ : 0; }

  std::shared_ptr<NetIoThread> io_;
  std::shared_ptr<Link> client_;
  std::uint64_t clientId_ = 0;
  std::uint64_t nextId_ = 0;
  bool clientConnected_ = false;
  bool receiving_ = false;
  std::uint64_t attempt_ = 0;  // identifies the look-up of the current request
  std::string requestHost_;
  int requestPort_ = 0;

  // Receiving, on the main thread: the frame being gathered (its header, then its body in an
  // array of its own), the bytes taken from the I/O thread's stage and not yet cut, and the end of
  // the stream seen behind them.
  std::uint8_t header_[4] = {};
  std::size_t headerHave_ = 0;
  bool inBody_ = false;
  std::uint32_t bodyLength_ = 0;
  Bytes body_;
  Bytes held_;
  std::size_t heldAt_ = 0;
  bool endPending_ = false;
  bool endEof_ = false;
  std::string endError_;
  std::shared_ptr<std::array<std::uint8_t, kReadBufferSize>> readBuffer_;
  std::vector<NetEvent> frames_;  // frames cut from one batch of bytes, queued together
  std::vector<Bytes> spares_;     // spare payload arrays taken from the queue for small frames
  NetEventQueue::Source source_ = 0;  // this connection's backlog in the event queue

  int sendCounter_ = 1;
  bool connecting_ = false;
  bool usingIPv6_ = false;
  bool ipv6Failed_ = false;
  int lookupTimeoutMs_ = kLookupTimeoutMs;
  int connectTimeoutMs_ = kConnectTimeoutMs;
  int sendTimeoutMs_ = kSocketTimeoutMs;
};

}  // namespace shell
