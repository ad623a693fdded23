#include "src/net/udp_connection.h"

#include <algorithm>

#include "host/engine/core/log.h"
#include "src/framework/app_config.h"
#include "src/net/names.h"
#include "src/net/net_event_queue.h"

namespace shell {

using asio::ip::udp;

struct UdpConnection::State {
  std::mutex lock;  // guards every member below
  std::unique_ptr<udp::socket> client;
  std::uint64_t generation = 0;  // of the current client
  udp::endpoint remoteEndPoint;
  udp::endpoint receiveEndPoint;
  std::array<std::uint8_t, kMaxDatagram> buffer{};
  std::weak_ptr<NetIoThread> io;
  NetEventQueue::Source source = 0;  // this connection's backlog in the event queue
};

namespace {

using State = UdpConnection::State;

void StartReceive(const std::shared_ptr<State>& state);

// After a datagram is queued: true when the next receive may start now. While the connection's
// queued datagrams pass a bound the receive waits until the scripts have taken half of them (the
// system drops what arrives meanwhile, as it does for any datagram nobody reads).
bool MayReceiveOn(const std::shared_ptr<State>& state) {
  const auto maxEvents = static_cast<std::size_t>(std::max<std::int64_t>(AppConfig::MaxQueuedNetEvents, 1));
  const auto maxBytes = static_cast<std::size_t>(std::max<std::int64_t>(AppConfig::MaxQueuedNetBytes, 1));
  const NetEventQueue::Backlog backlog = NetEventQueue::BacklogOf(state->source);
  if (backlog.events < maxEvents && backlog.bytes < maxBytes) return true;
  const std::uint64_t generation = state->generation;
  return !NetEventQueue::NotifyWhenDrained(
      state->source, {maxEvents / 2, maxBytes / 2}, [weak = std::weak_ptr<State>(state), io = state->io, generation] {
        auto thread = io.lock();
        if (!thread) return;
        thread->Post([weak, generation] {
          auto state = weak.lock();
          if (!state) return;
          std::lock_guard<std::mutex> guard(state->lock);
          if (state->client && state->generation == generation) StartReceive(state);
        });
      });
}

// Starts a receive on the current client; the state's lock is held.
void StartReceive(const std::shared_ptr<State>& state) {
  const std::uint64_t generation = state->generation;
  state->receiveEndPoint = udp::endpoint(asio::ip::address_v4::any(), 0);
  state->client->async_receive_from(
      asio::buffer(state->buffer), state->receiveEndPoint,
      [state, generation](const asio::error_code& ec, std::size_t n) {
        std::lock_guard<std::mutex> guard(state->lock);
        if (!state->client || state->generation != generation) return;  // closed or replaced
        if (ec == asio::error::operation_aborted) return;
        if (ec) {
          engine::Debug::LogWarning(names::kUdpReceiveErrorPrefix + ec.message());
        } else if (state->receiveEndPoint == state->remoteEndPoint) {
          NetEventQueue::Enqueue(NetEventCode::UdpMessage, Bytes(state->buffer.data(), state->buffer.data() + n),
                                 state->source);
          if (!MayReceiveOn(state)) return;
        }
        StartReceive(state);
      });
}

void CloseLocked(State& state) {
  if (!state.client) return;
  asio::error_code ignored;
  state.client->close(ignored);
  state.client.reset();
  ++state.generation;
}

}  // namespace

UdpConnection::UdpConnection(std::shared_ptr<NetIoThread> io) : io_(std::move(io)), state_(std::make_shared<State>()) {
  state_->io = io_;
  state_->source = NetEventQueue::OpenSource();
}

UdpConnection::~UdpConnection() {
  Close();
  NetEventQueue::CloseSource(state_->source);
}

void UdpConnection::Connect(const std::string& host, int port) {
  std::lock_guard<std::mutex> guard(state_->lock);
  // The previous client is closed first, whether or not the new address is valid.
  CloseLocked(*state_);
  asio::error_code parseError;
  const asio::ip::address address = asio::ip::make_address(host, parseError);
  if (parseError) throw std::invalid_argument(names::kUdpBadHostPrefix + host);
  if (port < 0 || port > 65535) throw std::invalid_argument(names::kUdpBadPortPrefix + std::to_string(port));
  state_->remoteEndPoint = udp::endpoint(address, static_cast<unsigned short>(port));
  auto socket = std::make_unique<udp::socket>(io_->context());
  const udp protocol = address.is_v6() ? udp::v6() : udp::v4();
  socket->open(protocol);
  socket->bind(udp::endpoint(protocol, 0));
  state_->client = std::move(socket);
  ++state_->generation;
  StartReceive(state_);
}

void UdpConnection::Send(std::span<const std::uint8_t> bytes) {
  std::lock_guard<std::mutex> guard(state_->lock);
  if (!state_->client) return;
  asio::error_code ec;
  state_->client->send_to(asio::buffer(bytes.data(), bytes.size()), state_->remoteEndPoint, 0, ec);
  if (ec) engine::Debug::LogError(names::kUdpSendErrorPrefix + ec.message());
}

void UdpConnection::Close() {
  std::lock_guard<std::mutex> guard(state_->lock);
  CloseLocked(*state_);
}

bool UdpConnection::IsOpen() const {
  std::lock_guard<std::mutex> guard(state_->lock);
  return state_->client != nullptr;
}

std::uint16_t UdpConnection::LocalPort() const {
  std::lock_guard<std::mutex> guard(state_->lock);
  if (!state_->client) return 0;
  asio::error_code ec;
  auto ep = state_->client->local_endpoint(ec);
  return ec ? 0 : ep.port();
}

}  // namespace shell
