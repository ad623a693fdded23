/*
 * Answers TCP messages and UDP datagrams on one background thread. A TCP message is a 4-byte
 * big-endian length and a body: a login gets a greeting, anything else comes back unchanged, and a
 * datagram comes back with "echo:" in front. Start binds both sockets and queues the first accept
 * and receive before it starts the thread. As the handlers run on that thread alone, sessions and
 * server state need no lock.
 */
#include "apps/sample-server/game_server.h"

#include <array>
#include <thread>
#include <vector>

#include <asio.hpp>

#include "src/net/packet_buffer.h"

namespace sample {

using asio::ip::tcp;
using asio::ip::udp;

namespace {
constexpr std::uint16_t kLogin = 1;
constexpr std::uint16_t kLoginReply = 2;

// Stays alive through the shared_ptr that its handlers capture. When a handler returns without
// starting another operation, the last reference goes and the socket closes.
class Session : public std::enable_shared_from_this<Session> {
 public:
  Session(tcp::socket socket, const GameServerOptions& options, int id)
      : socket_(std::move(socket)), options_(options), id_(id) {}

  void Start() { ReadHeader(); }

 private:
  void Log(const std::string& text) {
    if (options_.log) options_.log(text);
  }

  void ReadHeader() {
    auto self = shared_from_this();
    asio::async_read(socket_, asio::buffer(header_), [this, self](std::error_code ec, std::size_t) {
      if (ec) return;
      // The bytes 0, 0, 1, 2 give 258. Each is widened before the shift so that the top byte does
      // not overflow an int.
      std::uint32_t length = (std::uint32_t(header_[0]) << 24) | (std::uint32_t(header_[1]) << 16) |
                             (std::uint32_t(header_[2]) << 8) | std::uint32_t(header_[3]);
      // Checked before body_ is sized, so a peer cannot make the server allocate more than
      // maxFrame.
      if (length > options_.maxFrame) {
        Log("tcp: frame too large, closing");
        return;
      }
      body_.assign(length, 0);
      asio::async_read(socket_, asio::buffer(body_), [this, self](std::error_code ec2, std::size_t) {
        if (ec2) return;
        Handle();
        ReadHeader();
      });
    });
  }

  void Handle() {
    // The echo is the default: it stands for other ids and when reading throws, since a login
    // reply replaces it only once complete.
    std::vector<std::uint8_t> reply = body_;
    try {
      shell::PacketBuffer in(shell::Bytes(body_.begin(), body_.end()));
      // A body too short for an id counts as 0, which is not a login, and is echoed.
      std::uint16_t id = body_.size() >= 2 ? in.ReadShort() : 0;
      if (id == kLogin) {
        std::string user = in.ReadString();
        Log("tcp: login from " + user);
        shell::PacketBuffer out;
        out.WriteShort(kLoginReply);
        out.WriteString("welcome " + user);
        // Session ids start at 1, so the first client gets 1001.
        out.WriteInt(1000 + id_);
        auto bytes = out.ToBytes();
        reply.assign(bytes.begin(), bytes.end());
      } else {
        Log("tcp: echo of " + std::to_string(body_.size()) + " bytes");
      }
    } catch (const std::exception& e) {
      Log(std::string("tcp: unreadable message echoed: ") + e.what());
    }
    std::uint32_t n = static_cast<std::uint32_t>(reply.size());
    // The write's handler holds the frame, because its bytes must outlive this call.
    auto frame = std::make_shared<std::vector<std::uint8_t>>();
    frame->reserve(4 + reply.size());
    for (int shift = 24; shift >= 0; shift -= 8) frame->push_back(std::uint8_t(n >> shift));
    frame->insert(frame->end(), reply.begin(), reply.end());
    auto self = shared_from_this();
    asio::async_write(socket_, asio::buffer(*frame), [self, frame](std::error_code, std::size_t) {});
  }

  tcp::socket socket_;
  const GameServerOptions& options_;
  int id_;
  std::array<std::uint8_t, 4> header_{};
  std::vector<std::uint8_t> body_;
};
}  // namespace

// io is declared after options and so destroyed first, together with the sessions that refer to
// those options.
struct GameServer::Impl {
  GameServerOptions options;
  asio::io_context io;
  tcp::acceptor acceptor{io};
  udp::socket udpSocket{io};
  udp::endpoint peer;
  // Larger than the biggest UDP payload, so no datagram is cut short.
  std::array<char, 65536> datagram{};
  std::thread thread;
  int sessions = 0;

  void Accept() {
    acceptor.async_accept([this](std::error_code ec, tcp::socket socket) {
      if (ec) return;
      if (options.log) options.log("tcp: client connected");
      std::make_shared<Session>(std::move(socket), options, ++sessions)->Start();
      Accept();
    });
  }

  void Receive() {
    // One buffer and one peer suffice because the next receive is queued only after the reply has
    // copied the data.
    udpSocket.async_receive_from(asio::buffer(datagram), peer, [this](std::error_code ec, std::size_t n) {
      if (ec == asio::error::operation_aborted) return;
      if (!ec) {
        auto reply = std::make_shared<std::string>("echo:" + std::string(datagram.data(), n));
        if (options.log) options.log("udp: datagram of " + std::to_string(n) + " bytes");
        udpSocket.async_send_to(asio::buffer(*reply), peer, [reply](std::error_code, std::size_t) {});
      }
      Receive();
    });
  }
};

GameServer::GameServer(GameServerOptions options) : impl_(std::make_unique<Impl>()) { impl_->options = std::move(options); }

GameServer::~GameServer() { Stop(); }

void GameServer::Start() {
  auto address = asio::ip::make_address(impl_->options.bindAddress);
  tcp::endpoint tcpEnd(address, impl_->options.tcpPort);
  impl_->acceptor.open(tcpEnd.protocol());
  impl_->acceptor.set_option(tcp::acceptor::reuse_address(true));
  impl_->acceptor.bind(tcpEnd);
  impl_->acceptor.listen();
  udp::endpoint udpEnd(address, impl_->options.udpPort);
  impl_->udpSocket.open(udpEnd.protocol());
  impl_->udpSocket.bind(udpEnd);
  // Both must be queued before the thread starts, or io.run() would find no work and return.
  impl_->Accept();
  impl_->Receive();
  impl_->thread = std::thread([this] { impl_->io.run(); });
}

// Harmless before Start or when repeated, but not to be called from the log callback, as the
// thread cannot join itself.
void GameServer::Stop() {
  if (!impl_ || !impl_->thread.joinable()) return;
  impl_->io.stop();
  impl_->thread.join();
}

// Asks the socket, so a configured 0 yields the port actually chosen; valid only after Start has
// bound it.
std::uint16_t GameServer::tcpPort() const { return impl_->acceptor.local_endpoint().port(); }
std::uint16_t GameServer::udpPort() const { return impl_->udpSocket.local_endpoint().port(); }

}  // namespace sample
