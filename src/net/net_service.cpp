#include "src/net/net_service.h"

#include <algorithm>
#include <any>
#include <exception>

#include "host/engine/core/clock.h"
#include "host/engine/core/log.h"
#include "host/engine/core/type_registry.h"
#include "src/framework/app_config.h"
#include "src/framework/app_util.h"
#include "src/framework/names.h"
#include "src/framework/script_errors.h"
#include "src/net/names.h"
#include "src/net/net_event_queue.h"
#include "src/net/net_message_command.h"

namespace shell {

ENGINE_REGISTER_COMPONENT(NetService, "NetService", engine::MonoBehaviour) {}

namespace {
constexpr std::size_t kPrefetchAhead = 4;  // events between a payload's fetch and its delivery
}  // namespace

NetService::~NetService() { Shutdown(); }

void NetService::Enqueue(std::int32_t code, std::optional<Bytes> payload) {
  NetEventQueue::Enqueue(code, std::move(payload));
}

NetIoThread& NetService::Io() {
  if (!io_) io_ = std::make_shared<NetIoThread>();
  return *io_;
}

TcpConnection& NetService::TcpClient() {
  if (!tcp_) {
    Io();
    tcp_ = std::make_shared<TcpConnection>(io_);
  }
  return *tcp_;
}

UdpConnection& NetService::UdpClient() {
  if (!udp_) {
    Io();
    udp_ = std::make_unique<UdpConnection>(io_);
  }
  return *udp_;
}

void NetService::Awake() { Init(); }

void NetService::Init() {
  TcpClient().Init();
  UdpClient().Init();
}

void NetService::ConnectToServer() { TcpClient().ConnectToConfiguredServer(); }
void NetService::StopReceive() { TcpClient().StopReceive(); }
bool NetService::IsConnected() { return TcpClient().IsConnected(); }
int NetService::SendFramed(PacketBuffer& buffer) { return TcpClient().SendCounted(buffer); }
void NetService::SendPacket(PacketBuffer& buffer) { TcpClient().SendRaw(buffer); }
void NetService::ConnectUdp(const std::string& host, int port) { UdpClient().Connect(host, port); }

void NetService::SendUdp(PacketBuffer& buffer) {
  UdpConnection& udp = UdpClient();
  if (!udp.IsOpen()) return;
  udp.Send(buffer.ToBytes());
}

void NetService::Close() {
  if (tcp_) tcp_->Close();
  if (udp_) udp_->Close();
}

std::optional<std::vector<luakit::LuaValue>> NetService::CallLua(const std::string& functionName,
                                                                 const std::vector<luakit::LuaValue>& args) {
  return AppUtil::CallLuaFunction(names::kNetLuaModule, functionName, args);
}

void NetService::NotifyStart() { CallLua(names::kNetStartFunction); }
void NetService::NotifyUnload() { CallLua(names::kNetUnloadFunction); }

void NetService::Update() {
  // Events are taken a few at a time: the queue's lock is held only while they are taken, so
  // events queued meanwhile (by the handlers too) are delivered in this drain, after them. The
  // drain ends when the queue is empty, after kMaxEventsPerFrame events, or once the frame's time
  // budget is spent (at least one event is delivered per frame); events taken and not delivered go
  // back to the head of the queue. The clock is read after the first event and then at a stride
  // that aims at half of the time left, from the cost of the events so far.
  //
  // Each drain asks the hub for the first event; when the hub runs NetMessageCommand for it, the
  // rest of the drain's events go to NetMessageCommand directly (the hub would do the same for
  // each of them, since a mapped command takes a message before any view).
  engine::Ref<NetService> self(this);  // a handler may destroy the service at once
  GameHub& hub = Hub();
  NetMessageCommand::Drain drain;
  bool direct = false;
  engine::Clock& clock = engine::CurrentClock();
  const double budgetMs = AppConfig::NetDeliveryBudgetMs;  // anything but a positive number: one event
  const std::int64_t budget = budgetMs > 0 ? static_cast<std::int64_t>(std::min(budgetMs, 1e9) * 1e6) : 0;
  const std::int64_t start = clock.MonotonicNanos();
  std::int64_t lastCheck = start;
  int stride = 1, untilCheck = 1, delivered = 0;
  std::vector<NetEvent> batch = std::move(batch_);
  batch.clear();
  std::size_t next = 0;
  bool stop = false;
  while (!stop && delivered < kMaxEventsPerFrame) {
    if (next == batch.size()) {
      NetEventQueue::Recycle(batch, next);
      batch.clear();
      next = 0;
      const auto room = static_cast<std::size_t>(std::min(kTakeAtOnce, kMaxEventsPerFrame - delivered));
      if (NetEventQueue::Take(batch, std::min<std::size_t>(room, static_cast<std::size_t>(untilCheck))) == 0) break;
    }
    // The payloads were written on other threads a while ago: fetching one a few events ahead
    // hides the memory's latency behind the handlers of the events before it.
    if (next + kPrefetchAhead < batch.size()) {
      const NetEvent& ahead = batch[next + kPrefetchAhead];
      if (ahead.payload && !ahead.payload->empty()) __builtin_prefetch(ahead.payload->data());
    }
    NetEvent& event = batch[next++];
    ++delivered;
    const std::int32_t code = event.code;
    const std::size_t before = NetMessageCommand::Drain::Deliveries();
    try {
      if (direct)
        NetMessageCommand::Deliver(event);
      else
        hub.Dispatch(names::kNetMessage, std::any(&event));
    } catch (const std::exception& e) {
      if (!ReportScriptError(e, names::kNetEventContext + std::to_string(code)))
        engine::Debug::LogError(names::kNetEventErrorPrefix + std::to_string(code) + ": " + e.what());
    }
    if (!self) break;
    direct = direct || NetMessageCommand::Drain::Deliveries() > before;
    if (--untilCheck == 0) {
      const std::int64_t now = clock.MonotonicNanos();
      const std::int64_t left = budget - (now - start);
      if (left <= 0) {
        stop = true;
        break;
      }
      const std::int64_t each = (now - lastCheck) / stride;
      const std::int64_t ahead = each > 0 ? left / 2 / each : kMaxCheckStride;
      stride = static_cast<int>(std::clamp<std::int64_t>(ahead, 1, kMaxCheckStride));
      untilCheck = stride;
      lastCheck = now;
    }
  }
  NetEventQueue::Recycle(batch, next);
  NetEventQueue::PutBack(batch, next);
  if (self) batch_ = std::move(batch);
}

void NetService::OnApplicationPause(bool paused) { CallLua(names::kNetPauseFunction, {luakit::LuaValue(paused)}); }

void NetService::OnDestroy() {
  Close();
  engine::Debug::Log(names::kNetServiceDestroyed);
}

void NetService::Shutdown() {
  if (tcp_) tcp_->Close();
  if (udp_) udp_->Close();
  // The thread stops first; the connections' sockets go before the context they belong to.
  if (io_) io_->Stop();
  tcp_.reset();
  udp_.reset();
  io_.reset();
}

}  // namespace shell
