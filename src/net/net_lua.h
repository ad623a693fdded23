#pragma once
// Lua exports of the socket networking, under the shell's module:
//   PacketBuffer   New() / New(bytes as a Lua string); every write and read; byte arrays as
//                  arrays of numbers (the writes also take Lua strings), the byte-buffer variants
//                  (WriteBuffer, ReadBuffer, ReadRemainingBuffer, ReadBase64Buffer,
//                  WriteRawBase64Buffer, ...) as Lua strings; ToBytes, Flush, Close
//   ByteOrder      New(); HostToNetwork(number | 64-bit integer); HostToLittleEndian(number)
//   NetEventCode   the event codes 101..106
//   NetService     Enqueue, ConnectToServer, StopReceive, IsConnected, SendMessage (the framed
//                  send when its argument is a PacketBuffer, returning the send counter; the
//                  component's SendMessage(name[, text]) otherwise), SendPacket, ConnectUdp,
//                  SendUdp, CallLua, NotifyStart, NotifyUnload, Close
//   LuaServices.GetNetService()
// The engine's classes (MonoBehaviour) must be bound first.

#include "host/luakit/lua_api.h"

namespace shell {

void BindPacketBufferLua(lua_State* L, const char* moduleName);
void BindNetLua(lua_State* L, const char* moduleName);
// Received events reach the network Lua module with buffers in Lua's own memory (done by
// BindNetLua).
void InstallNetMessageCaller();

}  // namespace shell
