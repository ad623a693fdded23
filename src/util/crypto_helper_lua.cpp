#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "host/luakit/luakit.h"
#include "src/util/crypto_helper.h"
#include "src/util/util_lua.h"

namespace shell {

namespace {

using luakit::LuaByteBuffer;

std::span<const std::uint8_t> AsBytes(std::string_view s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

LuaByteBuffer RandomKey() { return LuaByteBuffer(CryptoHelper::RandomKey()); }
LuaByteBuffer DhExchange(std::string_view privateKey) {
  return LuaByteBuffer(CryptoHelper::DhExchange(AsBytes(privateKey)));
}
LuaByteBuffer DhSecret(std::string_view base, std::string_view exponent) {
  return LuaByteBuffer(CryptoHelper::DhSecret(AsBytes(base), AsBytes(exponent)));
}
LuaByteBuffer KeyedHash64(std::string_view first, std::string_view second) {
  return LuaByteBuffer(CryptoHelper::KeyedHash64(AsBytes(first), AsBytes(second)));
}
LuaByteBuffer HashKey(std::string_view data) { return LuaByteBuffer(CryptoHelper::HashKey(AsBytes(data))); }
LuaByteBuffer DesEncrypt(std::string_view key, std::string_view data) {
  return LuaByteBuffer(CryptoHelper::DesEncrypt(AsBytes(key), AsBytes(data)));
}
// nil when the data's length or its padding is invalid (already logged).
std::optional<LuaByteBuffer> DesDecrypt(std::string_view key, std::string_view data) {
  auto plain = CryptoHelper::DesDecrypt(AsBytes(key), AsBytes(data));
  if (!plain) return std::nullopt;
  return LuaByteBuffer(std::move(*plain));
}
LuaByteBuffer Base64Encode(std::string_view data) { return LuaByteBuffer(CryptoHelper::Base64Encode(AsBytes(data))); }
LuaByteBuffer Base64Decode(std::string_view text) { return LuaByteBuffer(CryptoHelper::Base64Decode(AsBytes(text))); }
std::string ToHex(std::string_view data) { return CryptoHelper::ToHex(AsBytes(data)); }
std::string BytesToText(std::string_view data) { return CryptoHelper::BytesToText(AsBytes(data)); }

}  // namespace

void BindCryptoHelperLua(lua_State* L, const char* moduleName) {
  luakit::Module module(L, moduleName);
  module.Class<CryptoHelper>("CryptoHelper")
      .Static<&RandomKey>("RandomKey")
      .Static<&DhExchange>("DhExchange")
      .Static<&DhSecret>("DhSecret")
      .Static<&KeyedHash64>("KeyedHash64")
      .Static<&HashKey>("HashKey")
      .Static<&DesEncrypt>("DesEncrypt")
      .Static<&DesDecrypt>("DesDecrypt")
      .Static<&Base64Encode>("Base64Encode")
      .Static<&Base64Decode>("Base64Decode")
      .Static<&ToHex>("ToHex")
      .Static<&BytesToText>("BytesToText");
}

}  // namespace shell
