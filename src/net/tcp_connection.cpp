/*
 * Keeps one TCP connection: connects, cuts received bytes into frames with a 4-byte big-endian
 * length, and sends framed or raw messages. The main thread holds the connection state, while the
 * I/O thread works the socket through a shared Link. Work goes over with Post and returns through
 * ToMain with an id, so results of a replaced attempt are dropped. Received bytes pass from the
 * link's stage to held_ and leave as events in NetEventQueue; when that backlog is full, cutting
 * stops, the stage fills and reading pauses. HandleDisconnect ends a connection and resets the
 * state for the next one.
 */
#include "src/net/tcp_connection.h"

#include <sys/socket.h>
#include <sys/time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>

#include <asio/connect.hpp>
#include <asio/ip/address.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/steady_timer.hpp>
#include <asio/write.hpp>

#include "host/engine/core/engine.h"
#include "host/engine/core/log.h"
#include "host/engine/platform/application.h"
#include "src/framework/app_config.h"
#include "src/net/names.h"
#include "src/net/net_event_queue.h"

namespace shell {

using asio::ip::tcp;

// The I/O side of one attempt. Every member is used on the I/O thread only, except the fixed
// identity (owner, id) set before the link is handed over.
struct TcpConnection::Link {
  // Pending handlers capture the shared link, so the socket, timers and buffers live until the
  // last handler has run, even after the connection has let go of the link.
  explicit Link(asio::io_context& io) : socket(io), resolver(io), timer(io), sendTimer(io) {}
  tcp::socket socket;
  tcp::resolver resolver;
  asio::steady_timer timer;
  // Weak, so that an operation in flight does not keep a discarded connection alive.
  std::weak_ptr<TcpConnection> owner;
  std::uint64_t id = 0;
  bool decided = false;  // the connect race is over
  // Cancelled operations still call their handlers; this flag tells those handlers to do nothing
  // more.
  bool closed = false;
  bool writing = false;
  RawBytes pending;   // bytes waiting for the write in flight
  RawBytes inFlight;  // bytes of the write in flight
  std::size_t inFlightDone = 0;
  // Bytes handed to the link and not yet written: the main thread adds, the I/O thread takes off.
  std::atomic<std::size_t> unsent{0};
  // A write that makes no progress for sendTimeout fails the connection.
  asio::steady_timer sendTimer;
  // Keeps a single wait outstanding on sendTimer, since setting a new expiry would cancel the one
  // in progress.
  bool sendTimerArmed = false;
  std::chrono::milliseconds sendTimeout{kSocketTimeoutMs};
  std::chrono::steady_clock::time_point lastProgress;
  // Handed from the I/O thread to the main thread under stageLock.
  std::mutex stageLock;
  // Bytes read from the socket that the main thread has not yet taken.
  Bytes staged;
  // One posted continuation covers however many reads finish before it runs.
  bool handOffPosted = false;  // a main-thread continuation will take the stage
  bool readPaused = false;     // the read loop waits for the stage to empty
  bool ended = false;          // the read loop ended (eof or error, below)
  bool eof = false;
  std::string error;
};

namespace {

using Link = TcpConnection::Link;

// A function-local static is built on first use, so the lock exists whichever thread asks for it
// first. The table is replaced through SetHostTable and read on the I/O thread.
std::mutex& HostTableLock() {
  static std::mutex m;
  return m;
}
std::map<std::string, std::vector<std::string>>& HostTable() {
  static std::map<std::string, std::vector<std::string>> table;
  return table;
}
// Copies the list while the lock is held, so the caller can use it after the table is replaced. A
// host listed without addresses still returns true and is therefore not looked up by the resolver.
bool HostTableEntry(const std::string& host, std::vector<std::string>* out) {
  std::lock_guard<std::mutex> guard(HostTableLock());
  auto it = HostTable().find(host);
  if (it == HostTable().end()) return false;
  *out = it->second;
  return true;
}

// Runs fn(connection) on the main thread if the connection still exists then.
template <class Fn>
void ToMain(const std::weak_ptr<TcpConnection>& owner, Fn fn) {
  engine::Engine::Post([owner, fn = std::move(fn)]() mutable {
    // The locked pointer keeps the connection alive until fn returns, even if fn causes its last
    // other owner to let go.
    if (auto self = owner.lock()) fn(*self);
  });
}

void SetSocketTimeouts(tcp::socket& socket, int ms) {
  timeval tv{};
  // Splits milliseconds into seconds and microseconds: 2500 gives 2 and 500000.
  tv.tv_sec = ms / 1000;
  tv.tv_usec = (ms % 1000) * 1000;
  ::setsockopt(socket.native_handle(), SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
  ::setsockopt(socket.native_handle(), SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
}

// May run more than once for a link, because errors from a socket already shut or closed are
// discarded. It must run on the I/O thread, where the handlers that test the closed flag run too.
void CloseOnIo(Link& link) {
  link.closed = true;
  asio::error_code ignored;
  link.timer.cancel();
  link.sendTimer.cancel();
  link.resolver.cancel();
  link.socket.shutdown(tcp::socket::shutdown_both, ignored);
  link.socket.close(ignored);
}

}  // namespace

// Call only when no write is outstanding; two overlapping writes on one socket could mix their
// bytes.
void TcpConnection::StartWrite(const std::shared_ptr<Link>& link) {
  link->writing = true;
  link->inFlight.swap(link->pending);
  // After the swap pending holds the batch already written; without clearing it, those bytes would
  // be sent again.
  link->pending.clear();
  link->inFlightDone = 0;
  // Starts the stall clock afresh, so idle time before this batch does not count against it.
  link->lastProgress = std::chrono::steady_clock::now();
  // A wait left from an earlier batch may still be armed; its handler compares against
  // lastProgress and re-arms itself.
  if (!link->sendTimerArmed) WatchSend(link);
  WriteSome(link);
}

// Writes what is left of the bytes in flight, piece by piece, so that every piece the socket takes
// counts as progress.
void TcpConnection::WriteSome(const std::shared_ptr<Link>& link) {
  auto rest = asio::buffer(link->inFlight.data() + link->inFlightDone, link->inFlight.size() - link->inFlightDone);
  link->socket.async_write_some(rest, [link](const asio::error_code& ec, std::size_t n) {
    // Tested before the error, so that a write cancelled by our own close is not reported as a
    // send failure.
    if (link->closed) {
      link->writing = false;
      return;
    }
    if (ec) {
      link->writing = false;
      ToMain(link->owner, [id = link->id, message = ec.message()](TcpConnection& c) { c.OnLinkWriteError(id, message); });
      return;
    }
    link->inFlightDone += n;
    // Gives room back piece by piece: if the socket takes 400 of 1000 bytes, 600 still count
    // against the bound in WriteToLink.
    link->unsent -= n;
    if (n) link->lastProgress = std::chrono::steady_clock::now();
    // The batch in flight is finished before pending is touched, which keeps the bytes in the
    // order they were sent.
    if (link->inFlightDone < link->inFlight.size())
      WriteSome(link);
    else if (!link->pending.empty())
      StartWrite(link);
    else
      link->writing = false;
  });
}

void TcpConnection::WatchSend(const std::shared_ptr<Link>& link) {
  link->sendTimerArmed = true;
  link->sendTimer.expires_at(link->lastProgress + link->sendTimeout);
  link->sendTimer.async_wait([link](const asio::error_code& ec) {
    // Cleared before the early returns, so that the next StartWrite can arm the watch again.
    link->sendTimerArmed = false;
    if (ec || link->closed || !link->writing) return;
    // Progress does not move the timer; the handler checks on waking. With a timeout of 5000 ms
    // and a piece taken at 3000, it wakes at 5000, finds 2000 elapsed and waits again until 8000.
    if (std::chrono::steady_clock::now() - link->lastProgress < link->sendTimeout) {
      WatchSend(link);
      return;
    }
    const std::string reason = names::kTcpReasonSendStalled + std::to_string(link->sendTimeout.count()) + " ms";
    ToMain(link->owner, [id = link->id, reason](TcpConnection& c) { c.OnLinkWriteError(id, reason); });
  });
}

// --- I/O thread: the connect race -------------------------------------------------------------

void TcpConnection::DecideOnIo(const std::shared_ptr<Link>& link, bool connected, const std::string& message) {
  // The timeout, the lookup, the connect and a refused send may each get here; the first one
  // settles the attempt and later calls have no effect.
  if (link->decided) return;
  link->decided = true;
  link->timer.cancel();
  ConnectResult result = ConnectResult::Failed;
  if (connected && !link->closed) {
    asio::error_code ec;
    // Options set before the connect do not survive it: asio's connect over a list of endpoints
    // closes and reopens the socket for its tries. They are therefore set again on the connected
    // socket.
    link->socket.set_option(tcp::no_delay(true), ec);
    SetSocketTimeouts(link->socket, kSocketTimeoutMs);
    result = ConnectResult::Connected;
  } else {
    asio::error_code ignored;
    link->resolver.cancel();
    // Closing makes a connect still under way finish with an error, and its handler then stops at
    // the decided check.
    link->socket.close(ignored);
  }
  ToMain(link->owner, [id = link->id, result, message](TcpConnection& c) { c.OnConnectDone(id, result, message); });
}

// --- main thread --------------------------------------------------------------------------------

TcpConnection::TcpConnection(std::shared_ptr<NetIoThread> io)
    : io_(std::move(io)),
      readBuffer_(std::make_shared<std::array<std::uint8_t, kReadBufferSize>>()),
      source_(NetEventQueue::OpenSource()) {
  readBuffer_->fill(0);
}

TcpConnection::~TcpConnection() {
  DropClient();
  NetEventQueue::CloseSource(source_);
}

void TcpConnection::Init() { ResetReceive(); }

void TcpConnection::SetHostTable(std::map<std::string, std::vector<std::string>> table) {
  // The table is replaced as a whole; an attempt that has already copied its entry goes on with
  // the old addresses.
  std::lock_guard<std::mutex> guard(HostTableLock());
  HostTable() = std::move(table);
}

bool TcpConnection::IPv6Supported() {
  // Opening a socket shows that the system offers IPv6, not that a route exists. The answer is
  // found once and kept for the life of the process.
  static const bool supported = [] {
    asio::io_context io;
    tcp::socket probe(io);
    asio::error_code ec;
    probe.open(tcp::v6(), ec);
    return !ec;
  }();
  return supported;
}

void TcpConnection::ConnectToConfiguredServer() { Connect(AppConfig::ServerHost, AppConfig::ServerPort); }

void TcpConnection::Connect(const std::string& host, int port) {
  // A request during an attempt is dropped, not queued, so the first host and port stand.
  if (connecting_) return;
  // A request while connected ends the open connection first.
  if (receiving_ || IsConnected()) HandleDisconnect(false, names::kTcpReasonReplaced);
  DropClient();
  usingIPv6_ = false;
  // Makes the result of an earlier lookup stale; OnLookupDone compares this number.
  ++attempt_;
  requestHost_ = host;
  requestPort_ = port;
  // Has to come before the narrowing to 16 bits in StartAttempt, where 65536 would turn into port
  // 0.
  if (port < 0 || port > 65535) {
    HandleDisconnect(false, std::string(names::kTcpConnectErrorPrefix) + "port out of range: " + std::to_string(port));
    return;
  }
  connecting_ = true;
  // After an IPv6 attempt has failed, the flag leads further requests straight to IPv4.
  if (engine::Application::platform() == engine::RuntimePlatform::IPhonePlayer && !ipv6Failed_ && IPv6Supported())
    StartLookup(host, port);
  else
    StartAttempt(host, port, false);
}

void TcpConnection::StartLookup(const std::string& host, int port) {
  (void)port;
  // No link exists during the lookup, so the attempt number takes the place of the link id in
  // recognising a late answer.
  const std::uint64_t attempt = attempt_;
  std::weak_ptr<TcpConnection> owner = weak_from_this();
  const int timeoutMs = lookupTimeoutMs_;
  io_->Post([&io = io_->context(), host, attempt, owner, timeoutMs] {
    auto deliver = [owner, attempt](std::vector<std::string> v6) {
      ToMain(owner, [attempt, v6 = std::move(v6)](TcpConnection& c) { c.OnLookupDone(attempt, v6); });
    };
    std::vector<std::string> fixed;
    // A listed host is answered from the table alone. If it has no IPv6 address, the empty list
    // makes OnLookupDone fall back to IPv4.
    if (HostTableEntry(host, &fixed)) {
      std::vector<std::string> v6;
      for (const auto& text : fixed) {
        asio::error_code ec;
        auto address = asio::ip::make_address(text, ec);
        if (!ec && address.is_v6()) v6.push_back(address.to_string());
      }
      deliver(std::move(v6));
      return;
    }
    auto resolver = std::make_shared<tcp::resolver>(io);
    auto timer = std::make_shared<asio::steady_timer>(io);
    // Shared by the timer and the resolver handler so that one answer is delivered; a plain bool
    // is enough because both run on the I/O thread.
    auto done = std::make_shared<bool>(false);
    timer->expires_after(std::chrono::milliseconds(timeoutMs));
    timer->async_wait([resolver, done, deliver](const asio::error_code& ec) {
      if (ec || *done) return;
      *done = true;
      resolver->cancel();
      deliver({});
    });
    // Each handler holds the other's object: this one keeps the timer alive, and the timer's keeps
    // the resolver.
    resolver->async_resolve(host, "", [timer, done, deliver](const asio::error_code& ec, tcp::resolver::results_type results) {
      if (*done) return;
      *done = true;
      timer->cancel();
      std::vector<std::string> v6;
      if (!ec)
        for (const auto& entry : results)
          if (entry.endpoint().address().is_v6()) v6.push_back(entry.endpoint().address().to_string());
      deliver(std::move(v6));
    });
  });
}

void TcpConnection::OnLookupDone(std::uint64_t attempt, const std::vector<std::string>& ipv6Addresses) {
  // Drops answers that come after a Close, a newer Connect or the start of an attempt.
  if (attempt != attempt_ || !connecting_ || client_) return;
  for (const auto& text : ipv6Addresses) {
    if (text == names::kTcpSkippedIPv6Address) continue;
    // The first acceptable address is the only one tried; if it fails, OnConnectDone goes back to
    // the original host over IPv4.
    StartAttempt(text, requestPort_, true);
    return;
  }
  StartAttempt(requestHost_, requestPort_, false);
}

void TcpConnection::StartAttempt(const std::string& host, int port, bool ipv6) {
  // The link is filled in completely before it is posted, so the I/O thread does not see it half
  // set.
  auto link = std::make_shared<Link>(io_->context());
  link->owner = weak_from_this();
  link->sendTimeout = std::chrono::milliseconds(sendTimeoutMs_);
  link->id = ++nextId_;
  client_ = link;
  clientId_ = link->id;
  clientConnected_ = false;
  usingIPv6_ = ipv6;
  engine::Debug::LogWarning(std::string(names::kTcpConnectPrefix) + host + ":" + std::to_string(port));
  // Copied here because the posted code runs on the I/O thread and must not read the connection's
  // members.
  const int timeoutMs = connectTimeoutMs_;
  io_->Post([link, host, port, ipv6, timeoutMs] {
    if (link->closed) return;
    const tcp protocol = ipv6 ? tcp::v6() : tcp::v4();
    asio::error_code ec;
    link->socket.open(protocol, ec);
    if (!ec) link->socket.set_option(tcp::no_delay(true), ec);
    if (ec) {
      // Bypasses DecideOnIo, which could report only Failed; StartError ends the attempt without
      // the IPv4 retry.
      link->decided = true;
      ToMain(link->owner, [id = link->id, message = ec.message()](TcpConnection& c) {
        c.OnConnectDone(id, ConnectResult::StartError, message);
      });
      return;
    }
    SetSocketTimeouts(link->socket, kSocketTimeoutMs);
    // One deadline covers both the name lookup and the connects that follow it.
    link->timer.expires_after(std::chrono::milliseconds(timeoutMs));
    link->timer.async_wait([link](const asio::error_code& e) {
      if (e) return;
      DecideOnIo(link, false, "timed out");
    });
    const auto port16 = static_cast<unsigned short>(port);
    auto connectTo = [link, port16, protocol](const std::vector<asio::ip::address>& addresses) {
      std::vector<tcp::endpoint> endpoints;
      // The socket was opened for one family, so addresses of the other are left out; a literal of
      // the wrong family ends up with an empty list.
      for (const auto& a : addresses)
        if ((protocol == tcp::v6()) == a.is_v6()) endpoints.emplace_back(a, port16);
      if (endpoints.empty()) {
        DecideOnIo(link, false, "no address of the family");
        return;
      }
      // asio tries the endpoints in order and stops at the first that accepts; the error reported
      // is that of the last try.
      asio::async_connect(link->socket, endpoints, [link](const asio::error_code& e, const tcp::endpoint&) {
        DecideOnIo(link, !e, e ? e.message() : std::string());
      });
    };
    asio::error_code parseError;
    const auto literal = asio::ip::make_address(host, parseError);
    if (!parseError) {
      connectTo({literal});
      return;
    }
    std::vector<std::string> fixed;
    if (HostTableEntry(host, &fixed)) {
      std::vector<asio::ip::address> addresses;
      for (const auto& text : fixed) {
        asio::error_code e;
        auto a = asio::ip::make_address(text, e);
        // Unreadable entries are skipped; if none is left, connectTo fails the attempt.
        if (!e) addresses.push_back(a);
      }
      connectTo(addresses);
      return;
    }
    link->resolver.async_resolve(protocol, host, std::to_string(port),
                                 [link, connectTo](const asio::error_code& e, tcp::resolver::results_type results) {
                                   if (link->decided) return;
                                   if (e) {
                                     DecideOnIo(link, false, e.message());
                                     return;
                                   }
                                   std::vector<asio::ip::address> addresses;
                                   for (const auto& entry : results) addresses.push_back(entry.endpoint().address());
                                   connectTo(addresses);
                                 });
  });
}

void TcpConnection::OnConnectDone(std::uint64_t linkId, ConnectResult result, const std::string& message) {
  if (linkId != CurrentLinkId()) return;
  // Must be cleared before the IPv4 retry below, since Connect returns at once while it is set.
  connecting_ = false;
  switch (result) {
    case ConnectResult::Connected:
      clientConnected_ = true;
      // Queued before reading starts, so the event precedes the first message of this connection.
      NetEventQueue::Enqueue(NetEventCode::Connected);
      // SendCounted increments before it returns, so the first message sent gets the number 2.
      sendCounter_ = 1;
      StartReceiveLoop();
      return;
    case ConnectResult::StartError:
      HandleDisconnect(false, names::kTcpConnectErrorPrefix + message);
      return;
    case ConnectResult::Failed:
      if (usingIPv6_) {
        // Set before Connect, which would otherwise choose IPv6 again. The failed IPv6 attempt
        // queues no event; scripts learn only how the IPv4 attempt ends.
        ipv6Failed_ = true;
        DropClient();
        Connect(requestHost_, requestPort_);
      } else {
        HandleDisconnect(true, names::kTcpReasonConnectFailed);
      }
      return;
  }
}

void TcpConnection::StartReceiveLoop() {
  receiving_ = true;
  // A partial header or body left from an earlier connection would shift the frame boundaries of
  // this one.
  ResetReceive();
  IssueRead();
}

void TcpConnection::ResetReceive() {
  headerHave_ = 0;
  inBody_ = false;
  bodyLength_ = 0;
  body_ = Bytes();
  held_.clear();
  heldAt_ = 0;
  endPending_ = false;
  endEof_ = false;
  endError_.clear();
}

void TcpConnection::IssueRead() {
  std::shared_ptr<Link> link = client_;
  if (!link) return;
  // The shared buffer travels with the read, so the socket can finish writing into it even if the
  // connection is destroyed meanwhile.
  io_->Post([link, buffer = readBuffer_] { ReadOnIo(link, buffer); });
}

void TcpConnection::ReadOnIo(const std::shared_ptr<Link>& link, std::shared_ptr<std::array<std::uint8_t, kReadBufferSize>> buffer) {
  if (link->closed) return;
  // Taken before the call, because the handler's capture moves the buffer pointer and the order in
  // which arguments are evaluated is not fixed.
  auto* data = buffer.get();
  link->socket.async_read_some(asio::buffer(*data), [link, buffer = std::move(buffer)](const asio::error_code& ec, std::size_t n) mutable {
    if (link->closed) return;
    bool post = false;
    bool more = false;
    {
      std::lock_guard<std::mutex> guard(link->stageLock);
      // A read of zero bytes without an error is treated like an end of file.
      if (ec || n == 0) {
        link->ended = true;
        link->eof = !ec || ec == asio::error::eof;
        if (!link->eof) link->error = ec.message();
      } else {
        link->staged.insert(link->staged.end(), buffer->data(), buffer->data() + n);
        // Reading stops after the read that reaches the limit, so the stage exceeds it by less
        // than one read buffer.
        link->readPaused = link->staged.size() >= kStageLimit;
        more = !link->readPaused;
      }
      post = !link->handOffPosted;
      link->handOffPosted = true;
    }
    if (n) std::memset(buffer->data(), 0, buffer->size());
    if (post) ToMain(link->owner, [id = link->id](TcpConnection& c) { c.OnReceived(id); });
    // The next read is issued from the handler of the last, so at most one read uses the buffer at
    // a time.
    if (more) ReadOnIo(link, std::move(buffer));
  });
}

void TcpConnection::OnReceived(std::uint64_t linkId) {
  if (linkId != CurrentLinkId() || !receiving_) return;
  Receive();
}

// The drain notice carries no link id and may arrive after a disconnect or a reconnect; Receive
// then simply works on what the current connection holds.
void TcpConnection::ResumeReceive() {
  if (receiving_) Receive();
}

void TcpConnection::Receive() {
  // The bytes held back (the backlog was full) are cut first; the next staged bytes are taken only
  // when nothing is held, so the I/O thread fills its stage and stops reading meanwhile.
  for (;;) {
    if (heldAt_ < held_.size()) {
      if (!CutHeld()) return;  // the connection was ended
      // Bytes are left over only when the backlog stopped the cutting; an unfinished frame is
      // moved into header_ or body_ and leaves nothing here.
      if (heldAt_ < held_.size()) {
        if (WaitForDrain()) return;
        continue;  // drained in the meantime
      }
    }
    // Looked at only after the held bytes were cut, so frames that arrived before the end are
    // delivered before the disconnect event.
    if (endPending_) {
      if (endEof_)
        HandleDisconnect(true, names::kTcpReasonServerClosed);
      else
        HandleDisconnect(false, names::kTcpReceiveErrorPrefix + endError_);
      return;
    }
    std::shared_ptr<Link> link = client_;
    bool resume = false;
    {
      std::lock_guard<std::mutex> guard(link->stageLock);
      held_.clear();
      held_.swap(link->staged);  // the link keeps the other array's storage
      heldAt_ = 0;
      // Cleared under the lock that guards the stage, so a read finishing after this point posts a
      // new continuation and its bytes are not stranded.
      link->handOffPosted = false;
      if (link->ended) {
        endPending_ = true;
        endEof_ = link->eof;
        endError_ = link->error;
      }
      // Only a paused loop is restarted. One that is not paused issues its own next read, and a
      // second would share its buffer.
      resume = link->readPaused && !link->ended;
      link->readPaused = false;
    }
    if (resume) IssueRead();
    if (held_.empty() && !endPending_) return;
  }
}

bool TcpConnection::WaitForDrain() {
  // Resuming at half the bounds avoids stopping and starting around the limit on each event taken:
  // a bound of 1000 gives 500, and 1 or less gives 0.
  const NetEventQueue::Backlog lowWater{static_cast<std::size_t>(std::max<std::int64_t>(AppConfig::MaxQueuedNetEvents, 1) / 2),
                                        static_cast<std::size_t>(std::max<std::int64_t>(AppConfig::MaxQueuedNetBytes, 1) / 2)};
  // The queue calls back on the thread that takes the events; the rest happens on the main thread.
  return NetEventQueue::NotifyWhenDrained(source_, lowWater, [owner = weak_from_this()] {
    ToMain(owner, [](TcpConnection& c) { c.ResumeReceive(); });
  });
}

Bytes TcpConnection::SmallBody(const std::uint8_t* p, std::size_t n, bool& noSpares) {
  // Small bodies go into the arrays of delivered events when there are any (asked of the queue a
  // batch at a time, and not again in this cut once it had none).
  if (n == 0 || n > NetEventQueue::kSpareCapacity) return Bytes(p, p + n);
  if (spares_.empty() && !noSpares) noSpares = NetEventQueue::TakeSpares(spares_, kSparesAtOnce) == 0;
  if (spares_.empty()) return Bytes(p, p + n);
  Bytes body = std::move(spares_.back());
  spares_.pop_back();
  // Assigning copies into the storage the spare already has, as long as that storage is large
  // enough.
  body.assign(p, p + n);
  return body;
}

bool TcpConnection::CutHeld() {
  // Frames are cut while the connection's queued events stay under both bounds (and always while
  // none is queued); a frame begun is finished and queued. A frame is cut when more than 4 bytes
  // remain from its start and its body is complete; a declared length over the limit ends the
  // connection (the frames before it are delivered first). A body that spans reads is gathered
  // in an array of its own, which becomes the event's payload as it is.
  const auto maxEvents = static_cast<std::size_t>(std::max<std::int64_t>(AppConfig::MaxQueuedNetEvents, 1));
  const auto maxBytes = static_cast<std::size_t>(std::max<std::int64_t>(AppConfig::MaxQueuedNetBytes, 1));
  const std::int64_t limit = AppConfig::MaxFrameLength;
  // Read once and then counted locally; events taken meanwhile make the count too high, which only
  // stops the cutting early.
  const NetEventQueue::Backlog backlog = NetEventQueue::BacklogOf(source_);
  std::size_t events = backlog.events, bytes = backlog.bytes;
  auto lengthAt = [](const std::uint8_t* p) {
    // The bytes 00 00 01 2C give 300.
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
  };
  auto emit = [&](Bytes body) {
    ++events;
    bytes += body.size();
    frames_.push_back(NetEvent{ToInt(NetEventCode::Message), std::move(body), source_});
  };
  auto tooLong = [&](std::uint32_t declared) {
    // Frames already cut go out first, so they stand before the disconnect event. HandleDisconnect
    // then clears held_, which is why the callers return at once.
    NetEventQueue::EnqueueAll(frames_);
    HandleDisconnect(false, names::kTcpFrameTooLongPrefix + std::to_string(declared));
    return false;
  };
  bool noSpares = false;
  const std::uint8_t* in = held_.data();
  const std::size_t n = held_.size();
  std::size_t i = heldAt_;
  while (i < n) {
    if (headerHave_ == 0 && !inBody_) {
      // With nothing queued a frame passes whatever its size; otherwise one larger than the byte
      // bound could not be delivered.
      if (events != 0 && (events >= maxEvents || bytes >= maxBytes)) break;
      if (n - i > 4) {  // a whole frame in the held bytes is cut straight from them
        const std::uint32_t declared = lengthAt(in + i);
        // Compared as 64-bit values, so a declared length with the top bit set counts as large and
        // not as negative.
        if (static_cast<std::int64_t>(declared) > limit) return tooLong(declared);
        if (n - i - 4 >= declared) {
          emit(SmallBody(in + i + 4, declared, noSpares));
          // With ten bytes held and a declared length of 3, this moves on by 7 and leaves 3 for
          // the next round.
          i += 4 + static_cast<std::size_t>(declared);
          continue;
        }
      }
    }
    if (!inBody_) {
      // Gathers a header split over reads: three bytes now and one later still make one length.
      const std::size_t take = std::min<std::size_t>(4 - headerHave_, n - i);
      std::memcpy(header_ + headerHave_, in + i, take);
      headerHave_ += take;
      i += take;
      if (headerHave_ < 4) break;
      const std::uint32_t declared = lengthAt(header_);
      if (static_cast<std::int64_t>(declared) > limit) return tooLong(declared);
      inBody_ = true;
      bodyLength_ = declared;
      body_.clear();
      // The check above limits how much memory a declared length can claim.
      body_.reserve(declared);
    }
    const std::size_t take = std::min<std::size_t>(bodyLength_ - body_.size(), n - i);
    body_.insert(body_.end(), in + i, in + i + take);
    i += take;
    if (body_.size() < bodyLength_) break;
    // inBody_ stays set with a length of 0, so the next byte makes the loop come here again and
    // emit the empty frame. If the connection ends first, the frame is not delivered.
    if (bodyLength_ == 0 && i == n) break;  // a lone empty frame's header waits for a further byte
    emit(std::move(body_));
    body_ = Bytes();
    inBody_ = false;
    headerHave_ = 0;
  }
  heldAt_ = i;
  if (i == n) {
    held_.clear();
    heldAt_ = 0;
  }
  NetEventQueue::EnqueueAll(frames_);
  return true;
}

void TcpConnection::StopReceive() {
  if (receiving_) HandleDisconnect(false, names::kTcpReasonReceiveCancelled);
}

void TcpConnection::Close() {
  // Invalidates a lookup still under way, which DropClient cannot reach because it has no link
  // yet.
  ++attempt_;
  if (receiving_) {
    HandleDisconnect(false, names::kTcpReasonReceiveCancelled);
  } else {
    // Closing during an attempt queues no event; only a receiving connection reports its end.
    connecting_ = false;
    DropClient();
  }
  ResetReceive();
}

int TcpConnection::SendCounted(PacketBuffer& buffer) {
  const std::span<const std::uint8_t> body = buffer.View();
  ++sendCounter_;
  // Kept in a local because WriteToLink may end the connection, which sets sendCounter_ back to 1.
  const int counter = sendCounter_;
  if (!IsConnected()) {
    // The refused body is copied into the event and the buffer stays open, unlike after an
    // accepted send.
    NetEventQueue::Enqueue(NetEventCode::SendRefused, Bytes(body.begin(), body.end()));
    return counter;
  }
  RawBytes frame(4 + body.size());
  const auto n = static_cast<std::uint32_t>(body.size());
  frame.data()[0] = static_cast<std::uint8_t>(n >> 24);
  frame.data()[1] = static_cast<std::uint8_t>(n >> 16);
  frame.data()[2] = static_cast<std::uint8_t>(n >> 8);
  frame.data()[3] = static_cast<std::uint8_t>(n);
  if (!body.empty()) std::memcpy(frame.data() + 4, body.data(), body.size());
  // Only after the copy, since body is a view into the buffer.
  buffer.Close();
  WriteToLink(std::move(frame));
  return counter;
}

// Sends the bytes without a length prefix, leaves the counter alone and does not close the buffer.
void TcpConnection::SendRaw(PacketBuffer& buffer) {
  const std::span<const std::uint8_t> bytes = buffer.View();
  if (IsConnected()) {
    WriteToLink(RawBytes(bytes.data(), bytes.size()));
    return;
  }
  if (client_) {
    // An attempt under way: its socket is closed (the attempt then fails); the client stays.
    io_->Post([link = client_] {
      DecideOnIo(link, false, "closed by a send");
      CloseOnIo(*link);
    });
  }
  NetEventQueue::Enqueue(NetEventCode::SendRefused, Bytes(bytes.begin(), bytes.end()));
}

void TcpConnection::WriteToLink(RawBytes bytes) {
  // The bytes not yet written stay bounded: a peer that does not read ends the connection.
  const std::size_t unsent = client_->unsent.load();
  const auto bound = static_cast<std::size_t>(std::max<std::int64_t>(AppConfig::MaxPendingSendBytes, 0));
  // With a bound of 1000 and 900 unsent, 100 more bytes pass and 101 end the connection.
  if (unsent + bytes.size() > bound) {
    HandleDisconnect(false, names::kTcpReasonSendBacklog + std::to_string(unsent) + " bytes unsent, " +
                                std::to_string(bytes.size()) + " more, bound " + std::to_string(bound));
    return;
  }
  // Added before posting; if the I/O thread subtracted first, the unsigned count would wrap.
  client_->unsent += bytes.size();
  io_->Post([link = client_, bytes = std::move(bytes)]() mutable {
    if (link->closed) return;
    if (link->pending.empty())
      link->pending.swap(bytes);
    else
      link->pending.Append(bytes.data(), bytes.size());
    // While a write is running the bytes wait in pending, and its completion handler picks them
    // up.
    if (!link->writing) StartWrite(link);
  });
}

void TcpConnection::OnLinkWriteError(std::uint64_t linkId, const std::string& message) {
  if (linkId != CurrentLinkId()) return;
  HandleDisconnect(false, names::kTcpSendErrorPrefix + message);
}

// The flag picks the event, and both a failed connect and a close by the server pass true and so
// give ConnectFailed. The reason goes to the log alone.
void TcpConnection::HandleDisconnect(bool closed, const std::string& reason) {
  connecting_ = false;
  DropClient();
  receiving_ = false;
  ResetReceive();
  sendCounter_ = 1;
  NetEventQueue::Enqueue(closed ? NetEventCode::ConnectFailed : NetEventCode::Disconnected);
  engine::Debug::LogWarning(names::kTcpDisconnectPrefix + reason);
}

// Does nothing without a link, so callers need not check. The link's id is no longer current
// afterwards, and late results are ignored.
void TcpConnection::DropClient() {
  if (!client_) return;
  std::shared_ptr<Link> link = std::move(client_);
  client_.reset();
  clientConnected_ = false;
  io_->Post([link] {
    // Stops a connect still under way from reporting a result for a link that was given up.
    link->decided = true;
    CloseOnIo(*link);
  });
}

std::uint32_t TcpConnection::ChecksumBytes(std::uint32_t seed, std::span<const std::uint8_t> bytes) {
  std::uint32_t value = seed + 0x9E3779B9u;
  // Runs from the last byte to the first. Seed 0 with the single byte 01 gives 3C6EF373, and empty
  // input returns the seed plus the constant.
  for (std::size_t i = bytes.size(); i-- > 0;) value = (value << 1) ^ bytes[i];
  return value;
}

// Takes the lowest byte first: 0x0102 gives 0x0201 with count 2 and 0x02010000 with count 4. The
// cap at 8 keeps the shift below 64 bits, beyond which it is undefined.
std::uint64_t TcpConnection::ReverseLowBytes(std::uint64_t value, int count) {
  if (count <= 0) return 0;
  if (count > 8) count = 8;
  std::uint64_t out = 0;
  for (int i = 0; i < count; ++i) out = (out << 8) | ((value >> (8 * i)) & 0xFF);
  return out;
}

}  // namespace shell
