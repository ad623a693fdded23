#include <any>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/engine/core/behaviour.h"
#include "host/engine/engine_lua.h"
#include "host/luakit/luakit.h"
#include "src/framework/component_hub.h"
#include "src/framework/names.h"
#include "src/net/names.h"
#include "src/net/net_event_code.h"
#include "src/net/net_lua.h"
#include "src/net/net_service.h"

namespace shell {

namespace {

void Enqueue(std::int32_t code, std::optional<luakit::LuaByteBuffer> payload) {
  if (payload)
    NetService::Enqueue(code, std::move(payload->data));
  else
    NetService::Enqueue(code);
}
int SendFramed(NetService& s, PacketBuffer& buffer) { return s.SendFramed(buffer); }
// The component's own SendMessage(name[, text]) keeps working beside the framed send.
void SendMessageByName(NetService& s, std::string_view method) {
  s.SendMessage(method, std::any{}, engine::SendMessageOptions::DontRequireReceiver);
}
void SendMessageByNameWithText(NetService& s, std::string_view method, std::string text) {
  s.SendMessage(method, std::any(std::move(text)), engine::SendMessageOptions::DontRequireReceiver);
}
void SendPacket(NetService& s, PacketBuffer& buffer) { s.SendPacket(buffer); }
void SendUdp(NetService& s, PacketBuffer& buffer) { s.SendUdp(buffer); }
void ConnectUdp(NetService& s, const std::string& host, int port) { s.ConnectUdp(host, port); }
std::optional<std::vector<luakit::LuaValue>> CallLua(NetService& s, const std::string& fn,
                                                     std::optional<std::vector<luakit::LuaValue>> args) {
  return s.CallLua(fn, args.value_or(std::vector<luakit::LuaValue>{}));
}
NetService* GetNetService() { return ComponentHub::FindComponent<NetService>(names::kNetServiceKey); }

int LuaGetNetService(lua_State* L) {
  return luakit::detail::Guarded(L, [L] {
    luakit::detail::PushPointer<NetService>(L, GetNetService());
    return 1;
  });
}

}  // namespace

void BindNetLua(lua_State* L, const char* moduleName) {
  BindPacketBufferLua(L, moduleName);
  InstallNetMessageCaller();
  luakit::Module module(L, moduleName);
  module.Enum<NetEventCode>("NetEventCode", {{"Connected", NetEventCode::Connected},
                                             {"Disconnected", NetEventCode::Disconnected},
                                             {"ConnectFailed", NetEventCode::ConnectFailed},
                                             {"Message", NetEventCode::Message},
                                             {"SendRefused", NetEventCode::SendRefused},
                                             {"UdpMessage", NetEventCode::UdpMessage}});
  module.Class<NetService, engine::MonoBehaviour>("NetService")
      .Static<&Enqueue>("Enqueue")
      .Method<&NetService::ConnectToServer>("ConnectToServer")
      .Method<&NetService::StopReceive>("StopReceive")
      .Method<&NetService::IsConnected>("IsConnected")
      .Method<&SendFramed, &SendMessageByName, &SendMessageByNameWithText>("SendMessage")
      .Method<&SendPacket>("SendPacket")
      .Method<&ConnectUdp>("ConnectUdp")
      .Method<&SendUdp>("SendUdp")
      .Method<&CallLua>("CallLua")
      .Method<&NetService::NotifyStart>("NotifyStart")
      .Method<&NetService::NotifyUnload>("NotifyUnload")
      .Method<&NetService::Close>("Close");

  // LuaServices.GetNetService joins the Lua host's getters (the table is made when missing).
  luakit::Module(L, std::string(moduleName) + ".LuaServices").RawFunction("GetNetService", &LuaGetNetService, std::string("() -> ") + moduleName + ".NetService?");
}

}  // namespace shell
