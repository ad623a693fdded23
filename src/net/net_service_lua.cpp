/*
 * Exposes the network service to Lua: the event codes, the component's methods and a getter for
 * the service held by the hub. Thin wrappers adapt Lua byte strings, optional arguments and the
 * forms of SendMessage to NetService's own signatures and then forward to it. Enqueue feeds the
 * process-wide queue and needs no service object, while the other wrappers bound as methods act on
 * the instance they are called on. BindNetLua registers everything for one Lua state.
 */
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
  // The bytes are moved on, not copied again. Without a payload the event carries none, and its
  // handler still receives a buffer, an empty one.
  if (payload)
    NetService::Enqueue(code, std::move(payload->data));
  else
    NetService::Enqueue(code);
}
// A free function, so that the framed send can share one Lua name with the two by-name forms
// below.
int SendFramed(NetService& s, PacketBuffer& buffer) { return s.SendFramed(buffer); }
// The component's own SendMessage(name[, text]) keeps working beside the framed send.
void SendMessageByName(NetService& s, std::string_view method) {
  // The empty std::any means that the message has no argument.
  s.SendMessage(method, std::any{}, engine::SendMessageOptions::DontRequireReceiver);
}
// The text is taken by value and moved into the std::any, which then owns a std::string and does
// not depend on the Lua string staying alive.
void SendMessageByNameWithText(NetService& s, std::string_view method, std::string text) {
  s.SendMessage(method, std::any(std::move(text)), engine::SendMessageOptions::DontRequireReceiver);
}
void SendPacket(NetService& s, PacketBuffer& buffer) { s.SendPacket(buffer); }
void SendUdp(NetService& s, PacketBuffer& buffer) { s.SendUdp(buffer); }
void ConnectUdp(NetService& s, const std::string& host, int port) { s.ConnectUdp(host, port); }
std::optional<std::vector<luakit::LuaValue>> CallLua(NetService& s, const std::string& fn,
                                                     std::optional<std::vector<luakit::LuaValue>> args) {
  // Omitted arguments become an empty list, so a script may pass the name alone.
  return s.CallLua(fn, args.value_or(std::vector<luakit::LuaValue>{}));
}
// Asks the hub at each call and keeps no pointer here between calls; the result may be null.
NetService* GetNetService() { return ComponentHub::FindComponent<NetService>(names::kNetServiceKey); }

int LuaGetNetService(lua_State* L) {
  return luakit::detail::Guarded(L, [L] {
    // Pushed even when null, so the script gets one value, nil, and the count of 1 below holds.
    luakit::detail::PushPointer<NetService>(L, GetNetService());
    return 1;
  });
}

}  // namespace

void BindNetLua(lua_State* L, const char* moduleName) {
  // PacketBuffer is the argument type of the send wrappers bound below. Small received payloads
  // also use a copy of its metatable, made once per state at the first such delivery, so a change
  // to the class's metatable after that does not reach them.
  BindPacketBufferLua(L, moduleName);
  // The caller is shared by the whole process, so binding a further state only sets the same
  // function again.
  InstallNetMessageCaller();
  luakit::Module module(L, moduleName);
  module.Enum<NetEventCode>("NetEventCode", {{"Connected", NetEventCode::Connected},
                                             {"Disconnected", NetEventCode::Disconnected},
                                             {"ConnectFailed", NetEventCode::ConnectFailed},
                                             {"Message", NetEventCode::Message},
                                             {"SendRefused", NetEventCode::SendRefused},
                                             {"UdpMessage", NetEventCode::UdpMessage}},
                            "The codes of the network events the scripts receive: 101 connected, 102 disconnected, 103 connect failed, 104 a TCP message (its body), 105 a send refused (the unsent bytes), 106 a UDP datagram.");
  // SendMessage is one Lua name over three functions, told apart by their arguments: a
  // PacketBuffer goes out as a framed send and returns the counter, while a name, alone or with a
  // text, goes to the component's message handlers and returns nothing.
  module.Class<NetService, engine::MonoBehaviour>("NetService", "The scripts' network: one TCP and one UDP connection to the game server, with events delivered once a frame.")
      .Static<&Enqueue>("Enqueue", {"Queues a network event as if the network had raised it (delivered with the others in a later frame).",
                                    {"code: the event code (NetEventCode)", "payload?: its bytes (a Lua string)"}})
      .Method<&NetService::ConnectToServer>("ConnectToServer", "Connects the TCP connection to the configured server; the outcome arrives as event 101 or 103.")
      .Method<&NetService::StopReceive>("StopReceive", "Stops reading from the TCP connection.")
      .Method<&NetService::IsConnected>("IsConnected", {"Whether the TCP connection is connected.", {"-> true when connected"}})
      .Method<&SendFramed, &SendMessageByName, &SendMessageByNameWithText>(
          "SendMessage", {"Sends a buffer as one framed TCP message, or (with a name) calls the component's message handler of that name.",
                          {"buffer: the packet to send", "-> the send counter", "|", "method: the message handler's name", "|",
                           "method: the message handler's name", "text: its argument"}})
      .Method<&SendPacket>("SendPacket", {"Sends a buffer's bytes over TCP as they are, without a frame header.", {"buffer: the packet"}})
      .Method<&ConnectUdp>("ConnectUdp", {"Opens the UDP connection to a server; raises for a host that is not a numeric IP address.",
                                          {"host: the server's IP address", "port: its UDP port"}})
      .Method<&SendUdp>("SendUdp", {"Sends a buffer's bytes as one UDP datagram (nothing while UDP is not open).", {"buffer: the packet"}})
      .Method<&CallLua>("CallLua", {"Calls a function of the global Lua table `Network`.",
                                    {"name: the function's name", "args?: an array of arguments", "-> an array of its results, or nil without a script host"}})
      .Method<&NetService::NotifyStart>("NotifyStart", "Calls `Network.Start()` in Lua.")
      .Method<&NetService::NotifyUnload>("NotifyUnload", "Calls `Network.Unload()` in Lua.")
      .Method<&NetService::Close>("Close", "Closes both connections (an open TCP connection ends with event 102).");

  // LuaServices.GetNetService joins the Lua host's getters (the table is made when missing).
  luakit::Module(L, std::string(moduleName) + ".LuaServices")
      .RawFunction("GetNetService", &LuaGetNetService, std::string("() -> ") + moduleName + ".NetService?",
                   {"The game's network service.", {"-> the NetService, or nil when the hub has none"}});
}

}  // namespace shell
