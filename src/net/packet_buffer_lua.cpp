#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "host/luakit/luakit.h"
#include "src/net/byte_order.h"
#include "src/net/net_lua.h"
#include "src/net/packet_buffer.h"

namespace shell {

namespace {

using luakit::LuaByteBuffer;
using Buffer = std::shared_ptr<PacketBuffer>;

std::span<const std::uint8_t> Span(const LuaByteBuffer& b) { return {b.data.data(), b.data.size()}; }
std::span<const std::uint8_t> Span(const std::vector<std::uint8_t>& b) { return {b.data(), b.size()}; }

Buffer NewEmpty() { return std::make_shared<PacketBuffer>(); }
Buffer NewOver(LuaByteBuffer bytes) { return std::make_shared<PacketBuffer>(std::move(bytes.data)); }
Buffer NewOverArray(std::vector<std::uint8_t> bytes) { return std::make_shared<PacketBuffer>(std::move(bytes)); }
Buffer NewNil(std::nullptr_t) { return NewEmpty(); }

void WriteByte(PacketBuffer& p, std::int64_t v) { p.WriteByte(static_cast<std::uint8_t>(v)); }
void WriteShort(PacketBuffer& p, std::int64_t v) { p.WriteShort(static_cast<std::uint16_t>(v)); }
void WriteInt(PacketBuffer& p, std::int64_t v) { p.WriteInt(static_cast<std::int32_t>(v)); }
void WriteUInt(PacketBuffer& p, std::int64_t v) { p.WriteUInt(static_cast<std::uint32_t>(v)); }
void WriteLong(PacketBuffer& p, std::int64_t v) { p.WriteLong(v); }
void WriteFloat(PacketBuffer& p, float v) { p.WriteFloat(v); }
void WriteDouble(PacketBuffer& p, double v) { p.WriteDouble(v); }
void WriteString(PacketBuffer& p, std::string_view text) { p.WriteString(text); }
void WriteBytesS(PacketBuffer& p, const LuaByteBuffer& b) { p.WriteBytes(Span(b)); }
void WriteBytesA(PacketBuffer& p, const std::vector<std::uint8_t>& b) { p.WriteBytes(Span(b)); }
void WriteRawBytesS(PacketBuffer& p, const LuaByteBuffer& b) { p.WriteRawBytes(Span(b)); }
void WriteRawBytesA(PacketBuffer& p, const std::vector<std::uint8_t>& b) { p.WriteRawBytes(Span(b)); }
void WriteBase64Buffer(PacketBuffer& p, const LuaByteBuffer& b) { p.WriteBase64Buffer(Span(b)); }
void WriteRawBase64Buffer(PacketBuffer& p, const LuaByteBuffer& b) { p.WriteRawBase64(Span(b)); }
void WriteRawBase64S(PacketBuffer& p, const LuaByteBuffer& b) { p.WriteRawBase64(Span(b)); }
void WriteRawBase64A(PacketBuffer& p, const std::vector<std::uint8_t>& b) { p.WriteRawBase64(Span(b)); }

int ReadByte(PacketBuffer& p) { return p.ReadByte(); }
int ReadShort(PacketBuffer& p) { return p.ReadShort(); }
int ReadInt(PacketBuffer& p) { return p.ReadInt(); }
double ReadUInt(PacketBuffer& p) { return p.ReadUInt(); }
std::int64_t ReadLong(PacketBuffer& p) { return p.ReadLong(); }
float ReadFloat(PacketBuffer& p) { return p.ReadFloat(); }
double ReadDouble(PacketBuffer& p) { return p.ReadDouble(); }
// Strings and byte buffers reach Lua straight from the buffer's bytes (one copy, into Lua).
std::string_view View(std::span<const std::uint8_t> b) { return {reinterpret_cast<const char*>(b.data()), b.size()}; }
std::string_view ReadString(PacketBuffer& p) { return View(p.ReadBytesView()); }
std::vector<std::uint8_t> ReadBytes(PacketBuffer& p) { return p.ReadBytes(); }
std::string_view ReadBuffer(PacketBuffer& p) { return View(p.ReadBytesView()); }
std::vector<std::uint8_t> ReadRemaining(PacketBuffer& p) { return p.ReadRemaining(); }
std::string_view ReadRemainingBuffer(PacketBuffer& p) { return View(p.ReadRemainingView()); }
std::vector<std::uint8_t> ReadBase64(PacketBuffer& p) { return p.ReadBase64(); }
LuaByteBuffer ReadBase64Buffer(PacketBuffer& p) { return LuaByteBuffer(p.ReadBase64()); }
std::vector<std::uint8_t> ToBytes(PacketBuffer& p) { return p.ToBytes(); }
void Flush(PacketBuffer& p) { p.Flush(); }
void Close(PacketBuffer& p) { p.Close(); }

// A plain Lua number takes the double overload; the binding's 64-bit integer the 64-bit one.
int HostToNetwork(lua_State* L) {
  if (lua_type(L, 1) == LUA_TNUMBER) {
    lua_pushnumber(L, ByteOrder::HostToNetwork(static_cast<double>(lua_tonumber(L, 1))));
    return 1;
  }
  if (luakit::detail::Int64Kind(L, 1) != 0) {
    const auto v = luakit::detail::CheckArg<std::int64_t>(L, 1);
    luakit::detail::PushInt64(L, ByteOrder::HostToNetwork(v));
    return 1;
  }
  return luaL_argerror(L, 1, "number or 64-bit integer expected");
}
double HostToLittleEndian(double v) { return ByteOrder::HostToLittleEndian(v); }

}  // namespace

void BindPacketBufferLua(lua_State* L, const char* moduleName) {
  luakit::Module module(L, moduleName);
  module.Class<PacketBuffer>("PacketBuffer")
      .Static<&NewEmpty, &NewOver, &NewOverArray, &NewNil>("New")
      .Method<&WriteByte>("WriteByte")
      .Method<&WriteShort>("WriteShort")
      .Method<&WriteInt>("WriteInt")
      .Method<&WriteUInt>("WriteUInt")
      .Method<&WriteLong>("WriteLong")
      .Method<&WriteFloat>("WriteFloat")
      .Method<&WriteDouble>("WriteDouble")
      .Method<&WriteString>("WriteString")
      .Method<&WriteBytesS, &WriteBytesA>("WriteBytes")
      .Method<&WriteBytesS>("WriteBuffer")
      .Method<&WriteRawBytesS, &WriteRawBytesA>("WriteRawBytes")
      .Method<&WriteBase64Buffer>("WriteBase64Buffer")
      .Method<&WriteRawBase64Buffer>("WriteRawBase64Buffer")
      .Method<&WriteRawBase64S, &WriteRawBase64A>("WriteRawBase64")
      .Method<&ReadByte>("ReadByte")
      .Method<&ReadShort>("ReadShort")
      .Method<&ReadInt>("ReadInt")
      .Method<&ReadUInt>("ReadUInt")
      .Method<&ReadLong>("ReadLong")
      .Method<&ReadFloat>("ReadFloat")
      .Method<&ReadDouble>("ReadDouble")
      .Method<&ReadString>("ReadString")
      .Method<&ReadBytes>("ReadBytes")
      .Method<&ReadBuffer>("ReadBuffer")
      .Method<&ReadRemaining>("ReadRemaining")
      .Method<&ReadRemainingBuffer>("ReadRemainingBuffer")
      .Method<&ReadBase64>("ReadBase64")
      .Method<&ReadBase64Buffer>("ReadBase64Buffer")
      .Method<&ToBytes>("ToBytes")
      .Method<&Flush>("Flush")
      .Method<&Close>("Close");
  module.Class<ByteOrder>("ByteOrder")
      .Constructor<luakit::Ctor<>>()
      .Static<&HostToLittleEndian>("HostToLittleEndian");
  // HostToNetwork picks its overload by the Lua type itself.
  lua_rawgeti(L, LUA_REGISTRYINDEX, module.tableRef());
  lua_getfield(L, -1, "ByteOrder");
  lua_pushstring(L, "HostToNetwork");
  luakit::detail::PushBound(L, &HostToNetwork, std::string(moduleName) + ".ByteOrder.HostToNetwork", false);
  lua_rawset(L, -3);
  lua_pop(L, 2);
}

}  // namespace shell
