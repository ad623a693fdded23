/*
 * Exposes the shared Base64 codec to Lua as a class with an Instance property and methods on byte
 * strings. The wrappers view the incoming string as bytes, call the codec and put its result into
 * a LuaByteBuffer.
 */
#include <cstdint>
#include <span>
#include <string_view>

#include "host/luakit/luakit.h"
#include "src/util/base64_codec.h"
#include "src/util/util_lua.h"

namespace shell {

namespace {

using luakit::LuaByteBuffer;

// A Lua string's bytes, valid for the bound call.
std::span<const std::uint8_t> AsBytes(std::string_view s) {
  // Only a view is made, with no copy, so the span must not outlive the string it points into.
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// The codec is a function-local static, so the pointer stays valid after the call and must not be
// deleted.
Base64Codec* Instance() { return &Base64Codec::Instance(); }
LuaByteBuffer Encode(const Base64Codec& codec, std::string_view data) {
  return LuaByteBuffer(codec.Encode(AsBytes(data)));
}
// An exception from the codec passes through here uncaught.
LuaByteBuffer Decode(const Base64Codec& codec, std::string_view text) {
  return LuaByteBuffer(codec.Decode(AsBytes(text)));
}

}  // namespace

void BindBase64CodecLua(lua_State* L, const char* moduleName) {
  luakit::Module module(L, moduleName);
  // Byte arrays and byte buffers are both Lua strings, so Decode and DecodeToBuffer agree.
  module.Class<Base64Codec>("Base64Codec", "Base64 encoding of byte strings (one shared codec).")
      .StaticProperty<&Instance>("Instance", "The shared codec.")
      .Method<&Encode>("Encode", {"Encodes bytes as Base64 text.", {"data: the bytes (a Lua string)", "-> the Base64 text"}})
      .Method<&Decode>("Decode", {"Decodes Base64 text to bytes.", {"text: the Base64 text", "-> the bytes (a Lua string)"}})
      .Method<&Decode>("DecodeToBuffer", {"The same as Decode (bytes and byte buffers are both Lua strings).",
                                          {"text: the Base64 text", "-> the bytes"}});
}

}  // namespace shell
