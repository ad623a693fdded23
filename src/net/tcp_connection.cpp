#include "src/net/tcp_connection.h"

#include <sys/socket.h>
#include <sys/time.h>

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
  explicit Link(asio::io_context& io) : socket(io), resolver(io), timer(io) {}
  tcp::socket socket;
  tcp::resolver resolver;
  asio::steady_timer timer;
  std::weak_ptr<TcpConnection> owner;
  std::uint64_t id = 0;
  bool decided = false;  // the connect race is over
  bool closed = false;
  bool writing = false;
  Bytes pending;   // bytes waiting for the write in flight
  Bytes inFlight;  // bytes of the write in flight
  // Handed from the I/O thread to the main thread under stageLock.
  std::mutex stageLock;
  Bytes staged;
  bool handOffPosted = false;  // a main-thread continuation will take the stage
  bool readPaused = false;     // the read loop waits for the stage to empty
  bool ended = false;          // the read loop ended (eof or error, below)
  bool eof = false;
  std::string error;
};

namespace {

using Link = TcpConnection::Link;

std::mutex& HostTableLock() {
  static std::mutex m;
  return m;
}
std::map<std::string, std::vector<std::string>>& HostTable() {
  static std::map<std::string, std::vector<std::string>> table;
  return table;
}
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
    if (auto self = owner.lock()) fn(*self);
  });
}

void SetSocketTimeouts(tcp::socket& socket, int ms) {
  timeval tv{};
  tv.tv_sec = ms / 1000;
  tv.tv_usec = (ms % 1000) * 1000;
  ::setsockopt(socket.native_handle(), SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
  ::setsockopt(socket.native_handle(), SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
}

void CloseOnIo(Link& link) {
  link.closed = true;
  asio::error_code ignored;
  link.timer.cancel();
  link.resolver.cancel();
  link.socket.shutdown(tcp::socket::shutdown_both, ignored);
  link.socket.close(ignored);
}

}  // namespace

void TcpConnection::StartWrite(const std::shared_ptr<Link>& link) {
  link->writing = true;
  link->inFlight.swap(link->pending);
  link->pending.clear();
  asio::async_write(link->socket, asio::buffer(link->inFlight), [link](const asio::error_code& ec, std::size_t) {
    if (ec) {
      link->writing = false;
      if (link->closed) return;
      std::string message = ec.message();
      ToMain(link->owner, [id = link->id, message](TcpConnection& c) { c.OnLinkWriteError(id, message); });
      return;
    }
    if (!link->pending.empty() && !link->closed)
      StartWrite(link);
    else
      link->writing = false;
  });
}

// --- I/O thread: the connect race -------------------------------------------------------------

void TcpConnection::DecideOnIo(const std::shared_ptr<Link>& link, bool connected, const std::string& message) {
  if (link->decided) return;
  link->decided = true;
  link->timer.cancel();
  ConnectResult result = ConnectResult::Failed;
  if (connected && !link->closed) {
    asio::error_code ec;
    link->socket.set_option(tcp::no_delay(true), ec);
    SetSocketTimeouts(link->socket, kSocketTimeoutMs);
    result = ConnectResult::Connected;
  } else {
    asio::error_code ignored;
    link->resolver.cancel();
    link->socket.close(ignored);
  }
  ToMain(link->owner, [id = link->id, result, message](TcpConnection& c) { c.OnConnectDone(id, result, message); });
}

// --- main thread --------------------------------------------------------------------------------

TcpConnection::TcpConnection(std::shared_ptr<NetIoThread> io)
    : io_(std::move(io)), readBuffer_(std::make_shared<std::array<std::uint8_t, kReadBufferSize>>()) {
  readBuffer_->fill(0);
}

TcpConnection::~TcpConnection() { DropClient(); }

void TcpConnection::Init() { receive_.clear(); }

void TcpConnection::SetHostTable(std::map<std::string, std::vector<std::string>> table) {
  std::lock_guard<std::mutex> guard(HostTableLock());
  HostTable() = std::move(table);
}

bool TcpConnection::IPv6Supported() {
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
  if (connecting_) return;
  // A request while connected ends the open connection first.
  if (receiving_ || IsConnected()) HandleDisconnect(false, names::kTcpReasonReplaced);
  DropClient();
  usingIPv6_ = false;
  ++attempt_;
  requestHost_ = host;
  requestPort_ = port;
  if (port < 0 || port > 65535) {
    HandleDisconnect(false, std::string(names::kTcpConnectErrorPrefix) + "port out of range: " + std::to_string(port));
    return;
  }
  connecting_ = true;
  if (engine::Application::platform() == engine::RuntimePlatform::IPhonePlayer && !ipv6Failed_ && IPv6Supported())
    StartLookup(host, port);
  else
    StartAttempt(host, port, false);
}

void TcpConnection::StartLookup(const std::string& host, int port) {
  (void)port;
  const std::uint64_t attempt = attempt_;
  std::weak_ptr<TcpConnection> owner = weak_from_this();
  const int timeoutMs = lookupTimeoutMs_;
  io_->Post([&io = io_->context(), host, attempt, owner, timeoutMs] {
    auto deliver = [owner, attempt](std::vector<std::string> v6) {
      ToMain(owner, [attempt, v6 = std::move(v6)](TcpConnection& c) { c.OnLookupDone(attempt, v6); });
    };
    std::vector<std::string> fixed;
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
    auto done = std::make_shared<bool>(false);
    timer->expires_after(std::chrono::milliseconds(timeoutMs));
    timer->async_wait([resolver, done, deliver](const asio::error_code& ec) {
      if (ec || *done) return;
      *done = true;
      resolver->cancel();
      deliver({});
    });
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
  if (attempt != attempt_ || !connecting_ || client_) return;
  for (const auto& text : ipv6Addresses) {
    if (text == names::kTcpSkippedIPv6Address) continue;
    StartAttempt(text, requestPort_, true);
    return;
  }
  StartAttempt(requestHost_, requestPort_, false);
}

void TcpConnection::StartAttempt(const std::string& host, int port, bool ipv6) {
  auto link = std::make_shared<Link>(io_->context());
  link->owner = weak_from_this();
  link->id = ++nextId_;
  client_ = link;
  clientId_ = link->id;
  clientConnected_ = false;
  usingIPv6_ = ipv6;
  engine::Debug::LogWarning(std::string(names::kTcpConnectPrefix) + host + ":" + std::to_string(port));
  const int timeoutMs = connectTimeoutMs_;
  io_->Post([link, host, port, ipv6, timeoutMs] {
    if (link->closed) return;
    const tcp protocol = ipv6 ? tcp::v6() : tcp::v4();
    asio::error_code ec;
    link->socket.open(protocol, ec);
    if (!ec) link->socket.set_option(tcp::no_delay(true), ec);
    if (ec) {
      link->decided = true;
      ToMain(link->owner, [id = link->id, message = ec.message()](TcpConnection& c) {
        c.OnConnectDone(id, ConnectResult::StartError, message);
      });
      return;
    }
    SetSocketTimeouts(link->socket, kSocketTimeoutMs);
    link->timer.expires_after(std::chrono::milliseconds(timeoutMs));
    link->timer.async_wait([link](const asio::error_code& e) {
      if (e) return;
      DecideOnIo(link, false, "timed out");
    });
    const auto port16 = static_cast<unsigned short>(port);
    auto connectTo = [link, port16, protocol](const std::vector<asio::ip::address>& addresses) {
      std::vector<tcp::endpoint> endpoints;
      for (const auto& a : addresses)
        if ((protocol == tcp::v6()) == a.is_v6()) endpoints.emplace_back(a, port16);
      if (endpoints.empty()) {
        DecideOnIo(link, false, "no address of the family");
        return;
      }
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
  connecting_ = false;
  switch (result) {
    case ConnectResult::Connected:
      clientConnected_ = true;
      NetEventQueue::Enqueue(NetEventCode::Connected);
      sendCounter_ = 1;
      StartReceiveLoop();
      return;
    case ConnectResult::StartError:
      HandleDisconnect(false, names::kTcpConnectErrorPrefix + message);
      return;
    case ConnectResult::Failed:
      if (usingIPv6_) {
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
  receive_.clear();
  IssueRead();
}

void TcpConnection::IssueRead() {
  std::shared_ptr<Link> link = client_;
  if (!link) return;
  io_->Post([link, buffer = readBuffer_] { ReadOnIo(link, buffer); });
}

void TcpConnection::ReadOnIo(const std::shared_ptr<Link>& link, std::shared_ptr<std::array<std::uint8_t, kReadBufferSize>> buffer) {
  if (link->closed) return;
  auto* data = buffer.get();
  link->socket.async_read_some(asio::buffer(*data), [link, buffer = std::move(buffer)](const asio::error_code& ec, std::size_t n) mutable {
    if (link->closed) return;
    bool post = false;
    bool more = false;
    {
      std::lock_guard<std::mutex> guard(link->stageLock);
      if (ec || n == 0) {
        link->ended = true;
        link->eof = !ec || ec == asio::error::eof;
        if (!link->eof) link->error = ec.message();
      } else {
        link->staged.insert(link->staged.end(), buffer->data(), buffer->data() + n);
        link->readPaused = link->staged.size() >= kStageLimit;
        more = !link->readPaused;
      }
      post = !link->handOffPosted;
      link->handOffPosted = true;
    }
    if (n) std::memset(buffer->data(), 0, buffer->size());
    if (post) ToMain(link->owner, [id = link->id](TcpConnection& c) { c.OnReceived(id); });
    if (more) ReadOnIo(link, std::move(buffer));
  });
}

void TcpConnection::OnReceived(std::uint64_t linkId) {
  if (linkId != CurrentLinkId() || !receiving_) return;
  std::shared_ptr<Link> link = client_;
  bool ended = false, eof = false, resume = false;
  std::string error;
  {
    std::lock_guard<std::mutex> guard(link->stageLock);
    incoming_.clear();
    incoming_.swap(link->staged);  // the link keeps the other array's storage
    link->handOffPosted = false;
    ended = link->ended;
    eof = link->eof;
    error = link->error;
    resume = link->readPaused && !ended;
    link->readPaused = false;
  }
  if (!AppendReceived(incoming_.data(), incoming_.size())) return;
  incoming_.clear();
  if (ended) {
    if (eof)
      HandleDisconnect(true, names::kTcpReasonServerClosed);
    else
      HandleDisconnect(false, names::kTcpReceiveErrorPrefix + error);
    return;
  }
  if (resume) IssueRead();
}

bool TcpConnection::AppendReceived(const std::uint8_t* in, std::size_t n) {
  // The received bytes are logically receive_ followed by in[0..n). A frame is cut when more
  // than 4 bytes remain from its start and its body is complete; a declared length over the
  // limit ends the connection (the frames before it are delivered first).
  const std::int64_t limit = AppConfig::MaxFrameLength;
  auto lengthAt = [](const std::uint8_t* p) {
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
  };
  auto tooLong = [&](std::uint32_t declared) {
    NetEventQueue::EnqueueAll(frames_);
    HandleDisconnect(false, names::kTcpFrameTooLongPrefix + std::to_string(declared));
    return false;
  };
  std::size_t i = 0;
  // First the frame begun by earlier reads.
  while (!receive_.empty()) {
    if (receive_.size() < 4) {
      const std::size_t take = std::min<std::size_t>(4 - receive_.size(), n - i);
      receive_.insert(receive_.end(), in + i, in + i + take);
      i += take;
      if (receive_.size() < 4) break;
    }
    const std::uint32_t declared = lengthAt(receive_.data());
    if (static_cast<std::int64_t>(declared) > limit) return tooLong(declared);
    const std::size_t have = receive_.size() - 4;
    if (have < declared) {
      const std::size_t take = std::min<std::size_t>(declared - have, n - i);
      receive_.insert(receive_.end(), in + i, in + i + take);
      i += take;
    }
    if (receive_.size() - 4 < declared || receive_.size() + (n - i) < 5) break;
    frames_.push_back(NetEvent{ToInt(NetEventCode::Message), Bytes(receive_.begin() + 4, receive_.end())});
    receive_.clear();
  }
  // Then the frames that lie wholly in the new bytes; the rest waits in receive_.
  if (receive_.empty()) {
    while (n - i >= 4) {
      const std::uint8_t* p = in + i;
      const std::uint32_t declared = lengthAt(p);
      if (static_cast<std::int64_t>(declared) > limit) return tooLong(declared);
      if (n - i < 5 || n - i - 4 < declared) break;
      frames_.push_back(NetEvent{ToInt(NetEventCode::Message), Bytes(p + 4, p + 4 + declared)});
      i += 4 + static_cast<std::size_t>(declared);
    }
    receive_.assign(in + i, in + n);
  }
  NetEventQueue::EnqueueAll(frames_);
  return true;
}

void TcpConnection::StopReceive() {
  if (receiving_) HandleDisconnect(false, names::kTcpReasonReceiveCancelled);
}

void TcpConnection::Close() {
  ++attempt_;
  if (receiving_) {
    HandleDisconnect(false, names::kTcpReasonReceiveCancelled);
  } else {
    connecting_ = false;
    DropClient();
  }
  receive_.clear();
}

int TcpConnection::SendCounted(PacketBuffer& buffer) {
  Bytes body = buffer.ToBytes();
  Bytes frame(4 + body.size());
  const auto n = static_cast<std::uint32_t>(body.size());
  frame[0] = static_cast<std::uint8_t>(n >> 24);
  frame[1] = static_cast<std::uint8_t>(n >> 16);
  frame[2] = static_cast<std::uint8_t>(n >> 8);
  frame[3] = static_cast<std::uint8_t>(n);
  if (!body.empty()) std::memcpy(frame.data() + 4, body.data(), body.size());
  ++sendCounter_;
  const int counter = sendCounter_;
  if (!IsConnected()) {
    NetEventQueue::Enqueue(NetEventCode::SendRefused, std::move(body));
    return counter;
  }
  WriteToLink(std::move(frame));
  buffer.Close();
  return counter;
}

void TcpConnection::SendRaw(PacketBuffer& buffer) {
  Bytes bytes = buffer.ToBytes();
  if (IsConnected()) {
    WriteToLink(std::move(bytes));
    return;
  }
  if (client_) {
    // An attempt under way: its socket is closed (the attempt then fails); the client stays.
    io_->Post([link = client_] {
      DecideOnIo(link, false, "closed by a send");
      CloseOnIo(*link);
    });
  }
  NetEventQueue::Enqueue(NetEventCode::SendRefused, std::move(bytes));
}

void TcpConnection::WriteToLink(Bytes bytes) {
  io_->Post([link = client_, bytes = std::move(bytes)]() mutable {
    if (link->closed) return;
    if (link->pending.empty())
      link->pending.swap(bytes);
    else
      link->pending.insert(link->pending.end(), bytes.begin(), bytes.end());
    if (!link->writing) StartWrite(link);
  });
}

void TcpConnection::OnLinkWriteError(std::uint64_t linkId, const std::string& message) {
  if (linkId != CurrentLinkId()) return;
  HandleDisconnect(false, names::kTcpSendErrorPrefix + message);
}

void TcpConnection::HandleDisconnect(bool closed, const std::string& reason) {
  connecting_ = false;
  DropClient();
  receiving_ = false;
  receive_.clear();
  sendCounter_ = 1;
  NetEventQueue::Enqueue(closed ? NetEventCode::ConnectFailed : NetEventCode::Disconnected);
  engine::Debug::LogWarning(names::kTcpDisconnectPrefix + reason);
}

void TcpConnection::DropClient() {
  if (!client_) return;
  std::shared_ptr<Link> link = std::move(client_);
  client_.reset();
  clientConnected_ = false;
  io_->Post([link] {
    link->decided = true;
    CloseOnIo(*link);
  });
}

std::uint32_t TcpConnection::ChecksumBytes(std::uint32_t seed, std::span<const std::uint8_t> bytes) {
  std::uint32_t value = seed + 0x9E3779B9u;
  for (std::size_t i = bytes.size(); i-- > 0;) value = (value << 1) ^ bytes[i];
  return value;
}

std::uint64_t TcpConnection::ReverseLowBytes(std::uint64_t value, int count) {
  if (count <= 0) return 0;
  if (count > 8) count = 8;
  std::uint64_t out = 0;
  for (int i = 0; i < count; ++i) out = (out << 8) | ((value >> (8 * i)) & 0xFF);
  return out;
}

}  // namespace shell
