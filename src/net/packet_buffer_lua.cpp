/*
 * Exposes PacketBuffer and ByteOrder to Lua scripts. Small free functions adapt the C++ methods to
 * types the binding can convert: numbers arrive wide and are narrowed here, and bytes travel
 * either as Lua strings or as arrays of integers. BindPacketBufferLua registers these functions
 * under their script names, several of them sharing a name where the argument may have more than
 * one form. No state is kept here; what a script does to a buffer lives in the PacketBuffer
 * itself.
 */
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

// The span borrows the argument's storage, so it may be used during the call but not kept. The
// writes below copy the bytes into the buffer before they return.
std::span<const std::uint8_t> Span(const LuaByteBuffer& b) { return {b.data.data(), b.data.size()}; }
std::span<const std::uint8_t> Span(const std::vector<std::uint8_t>& b) { return {b.data(), b.size()}; }

Buffer NewEmpty() { return std::make_shared<PacketBuffer>(); }
// Taken by value and moved on, so the new buffer owns its bytes and does not depend on the
// argument after the call.
Buffer NewOver(LuaByteBuffer bytes) { return std::make_shared<PacketBuffer>(std::move(bytes.data)); }
Buffer NewOverArray(std::vector<std::uint8_t> bytes) { return std::make_shared<PacketBuffer>(std::move(bytes)); }
// An explicit nil gives the same growable buffer as no argument, so a script can pass on an
// optional value without testing it.
Buffer NewNil(std::nullptr_t) { return NewEmpty(); }

// The cast wraps instead of raising: 300 is written as 44 and -1 as 255.
void WriteByte(PacketBuffer& p, std::int64_t v) { p.WriteByte(static_cast<std::uint8_t>(v)); }
// Wraps in the same way: 70000 is written as 4464, and -1 reads back as 65535 because ReadShort is
// unsigned.
void WriteShort(PacketBuffer& p, std::int64_t v) { p.WriteShort(static_cast<std::uint16_t>(v)); }
// Values above the signed range keep their low 32 bits: 4294967295 becomes -1, which puts the same
// four bytes on the wire as WriteUInt would.
void WriteInt(PacketBuffer& p, std::int64_t v) { p.WriteInt(static_cast<std::int32_t>(v)); }
// A negative number wraps to its unsigned counterpart, so -1 is written as 4294967295.
void WriteUInt(PacketBuffer& p, std::int64_t v) { p.WriteUInt(static_cast<std::uint32_t>(v)); }
void WriteLong(PacketBuffer& p, std::int64_t v) { p.WriteLong(v); }
// The parameter is already single precision, so a script that writes 0.1 reads back about
// 0.100000001; WriteDouble keeps the full value.
void WriteFloat(PacketBuffer& p, float v) { p.WriteFloat(v); }
void WriteDouble(PacketBuffer& p, double v) { p.WriteDouble(v); }
void WriteString(PacketBuffer& p, std::string_view text) { p.WriteString(text); }
// The S form takes a Lua string and the A form an array of integers. Where a script method accepts
// both, the two are registered under one name, so a change to one form has to be made in the
// other.
void WriteBytesS(PacketBuffer& p, const LuaByteBuffer& b) { p.WriteBytes(Span(b)); }
void WriteBytesA(PacketBuffer& p, const std::vector<std::uint8_t>& b) { p.WriteBytes(Span(b)); }
void WriteRawBytesS(PacketBuffer& p, const LuaByteBuffer& b) { p.WriteRawBytes(Span(b)); }
void WriteRawBytesA(PacketBuffer& p, const std::vector<std::uint8_t>& b) { p.WriteRawBytes(Span(b)); }
// The prefix counts the Base64 characters, not the bytes passed in, so the size limit is reached
// with less data than in WriteBytesS.
void WriteBase64Buffer(PacketBuffer& p, const LuaByteBuffer& b) { p.WriteBase64Buffer(Span(b)); }
void WriteRawBase64Buffer(PacketBuffer& p, const LuaByteBuffer& b) { p.WriteRawBase64(Span(b)); }
// Does the same as WriteRawBase64Buffer but is registered under another script name together with
// the array form; keep the two alike.
void WriteRawBase64S(PacketBuffer& p, const LuaByteBuffer& b) { p.WriteRawBase64(Span(b)); }
void WriteRawBase64A(PacketBuffer& p, const std::vector<std::uint8_t>& b) { p.WriteRawBase64(Span(b)); }

// An int holds the whole unsigned range, so 0xFF arrives as 255 and not as -1.
int ReadByte(PacketBuffer& p) { return p.ReadByte(); }
int ReadShort(PacketBuffer& p) { return p.ReadShort(); }
int ReadInt(PacketBuffer& p) { return p.ReadInt(); }
// Returned as a double because values from 2147483648 up do not fit an int, while a double holds
// every unsigned 32-bit value exactly.
double ReadUInt(PacketBuffer& p) { return p.ReadUInt(); }
// Stays a 64-bit integer, since a double is exact only up to 2 to the 53rd and larger ids would
// lose their low digits.
std::int64_t ReadLong(PacketBuffer& p) { return p.ReadLong(); }
float ReadFloat(PacketBuffer& p) { return p.ReadFloat(); }
double ReadDouble(PacketBuffer& p) { return p.ReadDouble(); }
// Strings and byte buffers reach Lua straight from the buffer's bytes (one copy, into Lua).
std::string_view View(std::span<const std::uint8_t> b) { return {reinterpret_cast<const char*>(b.data()), b.size()}; }
// The view points into the buffer, so it has to be copied into Lua before the buffer is written to
// or closed. The bytes are passed on as they are, with no UTF-8 check.
std::string_view ReadString(PacketBuffer& p) { return View(p.ReadBytesView()); }
// Returns an owned vector, unlike ReadBuffer, which reads the same wire form but yields a view.
std::vector<std::uint8_t> ReadBytes(PacketBuffer& p) { return p.ReadBytes(); }
std::string_view ReadBuffer(PacketBuffer& p) { return View(p.ReadBytesView()); }
std::vector<std::uint8_t> ReadRemaining(PacketBuffer& p) { return p.ReadRemaining(); }
std::string_view ReadRemainingBuffer(PacketBuffer& p) { return View(p.ReadRemainingView()); }
// The count and the text are consumed before decoding starts, so the position stands behind the
// text whatever the decoder makes of it.
std::vector<std::uint8_t> ReadBase64(PacketBuffer& p) { return p.ReadBase64(); }
LuaByteBuffer ReadBase64Buffer(PacketBuffer& p) { return LuaByteBuffer(p.ReadBase64()); }
std::vector<std::uint8_t> ToBytes(PacketBuffer& p) { return p.ToBytes(); }
void Flush(PacketBuffer& p) { p.Flush(); }
void Close(PacketBuffer& p) { p.Close(); }

// A plain Lua number takes the double overload; the binding's 64-bit integer the 64-bit one.
int HostToNetwork(lua_State* L) {
  // lua_type is used rather than lua_isnumber because the latter also accepts strings that look
  // like numbers; such a string does not take this branch.
  if (lua_type(L, 1) == LUA_TNUMBER) {
    // The result is a byte pattern, not a quantity: on a little-endian host 1.0 (3FF0000000000000)
    // becomes the double with the bits 000000000000F03F, a tiny value near zero.
    lua_pushnumber(L, ByteOrder::HostToNetwork(static_cast<double>(lua_tonumber(L, 1))));
    return 1;
  }
  if (luakit::detail::Int64Kind(L, 1) != 0) {
    // Fetched as an integer so that no bits are lost on the way through a double.
    const auto v = luakit::detail::CheckArg<std::int64_t>(L, 1);
    luakit::detail::PushInt64(L, ByteOrder::HostToNetwork(v));
    return 1;
  }
  // luaL_argerror does not return; the return statement only satisfies the function's int result.
  return luaL_argerror(L, 1, "number or 64-bit integer expected");
}
double HostToLittleEndian(double v) { return ByteOrder::HostToLittleEndian(v); }

}  // namespace

void BindPacketBufferLua(lua_State* L, const char* moduleName) {
  luakit::Module module(L, moduleName);
  // The help text below repeats the wire layout and the 65535-byte limit, so a change to either in
  // PacketBuffer has to be carried over here.
  module.Class<PacketBuffer>(
      "PacketBuffer",
      {"A binary message: scripts write outgoing messages into a new buffer, or read an incoming one from a buffer over its bytes.", {},
       "local out = shell.PacketBuffer.New()\n"
       "out:WriteShort(1001)           -- message id\n"
       "out:WriteString(\"hello\")\n"
       "out:WriteLong(42)\n"
       "local bytes = out:ToBytes()\n"
       "net:SendMessage(out)           -- NetService, one framed message; the send closes the buffer\n"
       "\n"
       "local inp = shell.PacketBuffer.New(bytes)\n"
       "print(inp:ReadShort(), inp:ReadString(), inp:ReadLong())  -- 1001 hello 42",
       "Layout: byte 1 byte; short 2 bytes unsigned big-endian; int and uint 4 bytes big-endian; long 8 bytes "
       "little-endian; float and double IEEE 754 big-endian; string and bytes a 2-byte big-endian count, then the bytes "
       "(strings in UTF-8, at most 65535 bytes); raw bytes alone. A read past the end, or any use after Close, raises. "
       "Bytes are Lua strings (arrays of integers are taken too)."})
      .Static<&NewEmpty, &NewOver, &NewOverArray, &NewNil>(
          "New", {"Makes an empty buffer for writing, or a buffer over received bytes for reading.",
                  {"|", "bytes: the bytes to read (a Lua string)", "|", "bytes: the bytes as an array of integers", "|",
                   "none: nil gives an empty buffer", "-> the buffer"}})
      .Method<&WriteByte>("WriteByte", {"Writes one byte (the value's low 8 bits).", {"value: the byte"}})
      .Method<&WriteShort>("WriteShort", {"Writes 2 bytes, big-endian (the value's low 16 bits).", {"value: the number"}})
      .Method<&WriteInt>("WriteInt", {"Writes a signed 32-bit integer, big-endian.", {"value: the number"}})
      .Method<&WriteUInt>("WriteUInt", {"Writes an unsigned 32-bit integer, big-endian.", {"value: the number"}})
      .Method<&WriteLong>("WriteLong", {"Writes a 64-bit integer, little-endian.", {"value: the number (or a boxed 64-bit integer)"}})
      .Method<&WriteFloat>("WriteFloat", {"Writes a 32-bit float, big-endian.", {"value: the number"}})
      .Method<&WriteDouble>("WriteDouble", {"Writes a 64-bit float, big-endian.", {"value: the number"}})
      .Method<&WriteString>("WriteString", {"Writes a 2-byte count and the text's UTF-8 bytes; raises over 65535 bytes.", {"text: the text"}})
      .Method<&WriteBytesS, &WriteBytesA>("WriteBytes", {"Writes a 2-byte count and the bytes; raises over 65535 bytes.",
                                                         {"bytes: a Lua string or an array of integers"}})
      .Method<&WriteBytesS>("WriteBuffer", {"The same as WriteBytes for a Lua string.", {"bytes: the bytes"}})
      .Method<&WriteRawBytesS, &WriteRawBytesA>("WriteRawBytes", {"Writes the bytes alone, without a count.",
                                                                  {"bytes: a Lua string or an array of integers"}})
      .Method<&WriteBase64Buffer>("WriteBase64Buffer", {"Writes a 2-byte count and the bytes' Base64 text.", {"bytes: the bytes"}})
      .Method<&WriteRawBase64Buffer>("WriteRawBase64Buffer", {"Writes the bytes' Base64 text alone, without a count.", {"bytes: the bytes"}})
      .Method<&WriteRawBase64S, &WriteRawBase64A>("WriteRawBase64", {"Writes the bytes' Base64 text alone, without a count.",
                                                                     {"bytes: a Lua string or an array of integers"}})
      .Method<&ReadByte>("ReadByte", {"Reads one byte.", {"-> 0 to 255"}})
      .Method<&ReadShort>("ReadShort", {"Reads 2 bytes, big-endian, unsigned.", {"-> 0 to 65535"}})
      .Method<&ReadInt>("ReadInt", {"Reads a signed 32-bit integer, big-endian.", {"-> the number"}})
      .Method<&ReadUInt>("ReadUInt", {"Reads an unsigned 32-bit integer, big-endian.", {"-> the number"}})
      .Method<&ReadLong>("ReadLong", {"Reads a 64-bit integer, little-endian.", {"-> the number"}})
      .Method<&ReadFloat>("ReadFloat", {"Reads a 32-bit float, big-endian.", {"-> the number"}})
      .Method<&ReadDouble>("ReadDouble", {"Reads a 64-bit float, big-endian.", {"-> the number"}})
      .Method<&ReadString>("ReadString", {"Reads a 2-byte count and that many bytes as text (fewer when the buffer ends first).", {"-> the text"}})
      .Method<&ReadBytes>("ReadBytes", {"Reads a 2-byte count and that many bytes (fewer when the buffer ends first).",
                                        {"-> the bytes as an array of integers"}})
      .Method<&ReadBuffer>("ReadBuffer", {"Reads a 2-byte count and that many bytes (fewer when the buffer ends first).",
                                          {"-> the bytes as a Lua string"}})
      .Method<&ReadRemaining>("ReadRemaining", {"Reads every byte left.", {"-> the bytes as an array of integers"}})
      .Method<&ReadRemainingBuffer>("ReadRemainingBuffer", {"Reads every byte left.", {"-> the bytes as a Lua string"}})
      .Method<&ReadBase64>("ReadBase64", {"Reads a 2-byte count and that much Base64 text, decoded.", {"-> the bytes as an array of integers"}})
      .Method<&ReadBase64Buffer>("ReadBase64Buffer", {"Reads a 2-byte count and that much Base64 text, decoded.", {"-> the bytes as a Lua string"}})
      .Method<&ToBytes>("ToBytes", {"A copy of the whole contents, whatever the read or write position.", {"-> the bytes as an array of integers"}})
      .Method<&Flush>("Flush", "Checks that the buffer is open (every write is in the buffer already).")
      .Method<&Close>("Close", "Releases the buffer; any later use raises, a second Close too.");
  module.Class<ByteOrder>("ByteOrder", "Byte-order conversions: HostToNetwork gives big-endian values, HostToLittleEndian little-endian ones.")
      .Constructor<luakit::Ctor<>>("Makes a ByteOrder (its functions are static).")
      .Static<&HostToLittleEndian>("HostToLittleEndian", {"A number's bytes in little-endian order, read back as a double.",
                                                          {"value: the number", "-> the converted number"}})
      // HostToNetwork picks its overload by the Lua type itself.
      .RawStatic("HostToNetwork", &HostToNetwork, "(number) -> number | (integer) -> integer",
                 {"A value's bytes in big-endian (network) order: a Lua number as a double, a boxed 64-bit integer as 64 bits.",
                  {"value: a Lua number", "-> the double with its bytes swapped on a little-endian host", "|",
                   "value: a boxed 64-bit integer"}});
}

}  // namespace shell
