#include "src/net/net_service.h"

#include <algorithm>
#include <any>
#include <exception>

#include "host/engine/core/clock.h"
#include "host/engine/core/log.h"
#include "src/framework/app_config.h"
#include "src/framework/app_util.h"
#include "src/framework/names.h"
#include "src/net/names.h"
#include "src/net/net_event_queue.h"

namespace shell {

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
  // One event at a time: the queue's lock is held only while an event is taken, so events queued
  // meanwhile (by the handlers too) are delivered in this drain. The drain ends when the queue is
  // empty, after kMaxEventsPerFrame events, or once the frame's time budget is spent (at least one
  // event is delivered per frame). The clock is read after the first event and then at a stride
  // that aims at half of the time left, from the cost of the events so far.
  engine::Ref<NetService> self(this);  // a handler may destroy the service at once
  GameHub& hub = Hub();
  engine::Clock& clock = engine::CurrentClock();
  const auto budget = static_cast<std::int64_t>(AppConfig::NetDeliveryBudgetMs * 1e6);
  const std::int64_t start = clock.MonotonicNanos();
  std::int64_t lastCheck = start;
  int stride = 1, untilCheck = 1;
  NetEvent event;
  for (int i = 0; i < kMaxEventsPerFrame; ++i) {
    if (!NetEventQueue::TryDequeue(event)) break;
    const std::int32_t code = event.code;
    try {
      hub.Dispatch(names::kNetMessage, std::any(&event));
    } catch (const std::exception& e) {
      engine::Debug::LogError(names::kNetEventErrorPrefix + std::to_string(code) + ": " + e.what());
    }
    if (!self) break;
    if (--untilCheck == 0) {
      const std::int64_t now = clock.MonotonicNanos();
      const std::int64_t left = budget - (now - start);
      if (left <= 0) break;
      const std::int64_t each = (now - lastCheck) / stride;
      const std::int64_t next = each > 0 ? left / 2 / each : kMaxCheckStride;
      stride = static_cast<int>(std::clamp<std::int64_t>(next, 1, kMaxCheckStride));
      untilCheck = stride;
      lastCheck = now;
    }
  }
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
