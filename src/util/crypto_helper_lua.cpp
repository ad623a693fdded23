/*
 * Exposes the CryptoHelper operations to Lua scripts as functions on byte strings. An argument
 * arrives as a string view, AsBytes presents it as unsigned bytes, and the CryptoHelper function
 * of the same name does the work. Binary results go back as a LuaByteBuffer and the two readable
 * forms as std::string. The wrappers keep no state; BindCryptoHelperLua registers them with their
 * help texts.
 */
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

// The span borrows the string's memory and copies nothing, so it must not outlive the viewed
// string; each wrapper uses it within a single call. The length comes from size(), not from a
// terminator, so zero bytes inside a key or cipher text are kept.
std::span<const std::uint8_t> AsBytes(std::string_view s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// The CryptoHelper:: qualifier matters: without it the name would find this wrapper, which would
// call itself forever.
LuaByteBuffer RandomKey() { return LuaByteBuffer(CryptoHelper::RandomKey()); }
LuaByteBuffer DhExchange(std::string_view privateKey) {
  return LuaByteBuffer(CryptoHelper::DhExchange(AsBytes(privateKey)));
}
// Both sides reach the same secret because the exponents commute. With private values 2 and 3 the
// public halves are 25 and 125, and 125^2 = 25^3 = 15625. The arguments are not interchangeable:
// the peer's public value is the base.
LuaByteBuffer DhSecret(std::string_view base, std::string_view exponent) {
  return LuaByteBuffer(CryptoHelper::DhSecret(AsBytes(base), AsBytes(exponent)));
}
LuaByteBuffer KeyedHash64(std::string_view first, std::string_view second) {
  return LuaByteBuffer(CryptoHelper::KeyedHash64(AsBytes(first), AsBytes(second)));
}
LuaByteBuffer HashKey(std::string_view data) { return LuaByteBuffer(CryptoHelper::HashKey(AsBytes(data))); }
// The padding makes the result longer than the data: 5 bytes gain 0x80 and two zero bytes to fill
// a block of 8.
LuaByteBuffer DesEncrypt(std::string_view key, std::string_view data) {
  return LuaByteBuffer(CryptoHelper::DesEncrypt(AsBytes(key), AsBytes(data)));
}
// nil when the data's length or its padding is invalid (already logged).
std::optional<LuaByteBuffer> DesDecrypt(std::string_view key, std::string_view data) {
  auto plain = CryptoHelper::DesDecrypt(AsBytes(key), AsBytes(data));
  // Keeps failure apart from an empty plain text, which is a valid result, so scripts must test
  // for nil rather than for length.
  if (!plain) return std::nullopt;
  return LuaByteBuffer(std::move(*plain));
}
LuaByteBuffer Base64Encode(std::string_view data) { return LuaByteBuffer(CryptoHelper::Base64Encode(AsBytes(data))); }
LuaByteBuffer Base64Decode(std::string_view text) { return LuaByteBuffer(CryptoHelper::Base64Decode(AsBytes(text))); }
std::string ToHex(std::string_view data) { return CryptoHelper::ToHex(AsBytes(data)); }
// The replacement loses information: bytes 48 69 FF (hexadecimal) become "Hi?", so the text cannot
// be turned back into the bytes.
std::string BytesToText(std::string_view data) { return CryptoHelper::BytesToText(AsBytes(data)); }

}  // namespace

// The unqualified names in the chain pick the string-view wrappers above, not the span functions
// of the class. A change to a wrapper's arguments or result needs the same change in its help
// text.
void BindCryptoHelperLua(lua_State* L, const char* moduleName) {
  luakit::Module module(L, moduleName);
  module.Class<CryptoHelper>("CryptoHelper",
                             "Byte-string operations of the server exchanges, bit-exact with the servers; 64-bit values are 8 bytes, least significant first.")
      .Static<&RandomKey>("RandomKey", {"Makes a random 8-byte private key from the system's random source.", {"-> 8 bytes"}})
      .Static<&DhExchange>("DhExchange", {"The public half of a Diffie-Hellman exchange: 5^key modulo 2^64 - 59.",
                                          {"privateKey: 8 bytes (raises when shorter)", "-> 8 bytes to send"}})
      .Static<&DhSecret>("DhSecret", {"The shared secret of a Diffie-Hellman exchange: base^exponent modulo 2^64 - 59.",
                                      {"base: the peer's 8 public bytes", "exponent: the own 8 private bytes", "-> 8 bytes"}})
      .Static<&KeyedHash64>("KeyedHash64", {"A 64-bit hash of two 64-bit values (MD5 steps, as the servers compute it).",
                                            {"first: 8 bytes", "second: 8 bytes", "-> 8 bytes"}})
      .Static<&HashKey>("HashKey", {"Two 32-bit string hashes (times-33 and shift-xor) of some bytes.",
                                    {"data: the bytes", "-> 8 bytes: the first hash, then the second, each least significant first"}})
      .Static<&DesEncrypt>("DesEncrypt", {"Encrypts with single DES in ECB mode, padded with 0x80 and zeros.",
                                          {"key: 8 key bytes", "data: the plain bytes", "-> the cipher bytes (a multiple of 8)"}})
      .Static<&DesDecrypt>("DesDecrypt", {"Decrypts single DES in ECB mode and removes the 0x80 padding.",
                                          {"key: 8 key bytes", "data: the cipher bytes", "-> the plain bytes, or nil when the length or padding is wrong (logged)"}})
      .Static<&Base64Encode>("Base64Encode", {"Encodes bytes as Base64 text.", {"data: the bytes", "-> the Base64 text"}})
      .Static<&Base64Decode>("Base64Decode", {"Decodes Base64 text to bytes.", {"text: the Base64 text", "-> the bytes"}})
      .Static<&ToHex>("ToHex", {"Writes bytes as hexadecimal digits, two per byte.", {"data: the bytes", "-> the text"}})
      .Static<&BytesToText>("BytesToText", {"Reads bytes as ASCII text; bytes above 127 become '?'.", {"data: the bytes", "-> the text"}});
}

}  // namespace shell
