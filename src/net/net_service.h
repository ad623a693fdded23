#pragma once
// NetService: the hub component through which the scripts use the network. It owns the network
// I/O thread, one TcpConnection and one UdpConnection, and hands the process-wide network event
// queue to the scripts: once per frame (Update, main thread) it takes the queued (code, payload)
// pairs a few at a time and dispatches each through the hub under the network message name, never
// holding the queue's lock while a handler runs. The message body is a NetEvent* to the pair,
// valid during the dispatch; its handler may take the payload. Pairs queued during the drain (a
// 105 caused by a handler's send, say) are delivered in the same frame, up to kMaxEventsPerFrame
// events and AppConfig::NetDeliveryBudgetMs per frame (at least one event); the rest wait for
// the next frame. An error while one event is handled is logged and the drain goes on.
//
// It also tells the network Lua module about start, pause/resume and unload, and forwards the
// scripts' connect and send requests.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/luakit/luakit.h"
#include "src/framework/framework_behaviour.h"
#include "src/net/net_event_code.h"
#include "src/net/net_io_thread.h"
#include "src/net/packet_buffer.h"
#include "src/net/tcp_connection.h"
#include "src/net/udp_connection.h"

namespace shell {

class NetService : public ManagerBehaviour {
 public:
  static constexpr int kMaxEventsPerFrame = 10000;
  // Events delivered between two readings of the clock at most.
  static constexpr int kMaxCheckStride = 64;
  // Events taken from the queue under one lock at most.
  static constexpr int kTakeAtOnce = 64;

  ~NetService() override;

  // Any thread; the scripts pass the payload as a Lua string (or nothing).
  static void Enqueue(std::int32_t code, std::optional<Bytes> payload = std::nullopt);

  void ConnectToServer();
  void StopReceive();
  bool IsConnected();
  // Framed send; returns the send counter.
  int SendFramed(PacketBuffer& buffer);
  // The buffer's bytes without a frame header.
  void SendPacket(PacketBuffer& buffer);
  // Throws std::invalid_argument for a host that is not a numeric IP address.
  void ConnectUdp(const std::string& host, int port);
  void SendUdp(PacketBuffer& buffer);
  // Closes both connections (a TCP connection ends with 102).
  void Close();

  // The network Lua module's function called with the arguments; nothing without a script host.
  std::optional<std::vector<luakit::LuaValue>> CallLua(const std::string& functionName,
                                                       const std::vector<luakit::LuaValue>& args = {});
  void NotifyStart();
  void NotifyUnload();

  // The connections, created on first use.
  TcpConnection& TcpClient();
  UdpConnection& UdpClient();

  void Awake() override;
  void Update() override;
  void OnApplicationPause(bool paused) override;
  void OnDestroy() override;

 private:
  void Init();
  NetIoThread& Io();
  void Shutdown();

  std::shared_ptr<NetIoThread> io_;
  std::shared_ptr<TcpConnection> tcp_;
  std::unique_ptr<UdpConnection> udp_;
  std::vector<NetEvent> batch_;  // kept for its storage between frames
};

}  // namespace shell
