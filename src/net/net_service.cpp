#include "src/net/net_service.h"

#include <any>
#include <exception>

#include "host/engine/core/log.h"
#include "src/framework/app_util.h"
#include "src/framework/names.h"
#include "src/framework/script_errors.h"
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
  // The queue's lock is held only while events are taken; events queued meanwhile (by the
  // handlers too) are taken next and delivered in this drain, up to the bound.
  std::vector<NetEvent> batch = std::move(batch_);
  batch.clear();
  std::size_t next = 0;
  engine::Ref<NetService> self(this);  // a handler may destroy the service at once
  GameHub& hub = Hub();
  for (int i = 0; i < kMaxEventsPerFrame; ++i) {
    if (next == batch.size()) {
      batch.clear();
      next = 0;
      NetEventQueue::TakeAll(batch);
      if (batch.empty()) break;
    }
    NetEvent event = std::move(batch[next++]);
    const std::int32_t code = event.code;
    try {
      hub.Dispatch(names::kNetMessage, std::any(std::move(event)));
    } catch (const std::exception& e) {
      if (!ReportScriptError(e, names::kNetEventContext + std::to_string(code)))
        engine::Debug::LogError(names::kNetEventErrorPrefix + std::to_string(code) + ": " + e.what());
    }
    if (!self) break;
  }
  batch.erase(batch.begin(), batch.begin() + static_cast<std::ptrdiff_t>(next));
  NetEventQueue::PutBack(batch);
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
