// Base64 and the crypto helpers against reference arithmetic: Base64 round trips and a reference
// decoder; modular sums, products and powers against 128-bit arithmetic; DES round trips.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "src/util/base64_codec.h"
#include "src/util/crypto_helper.h"

using shell::Base64Codec;
using shell::Bytes;
using shell::CryptoHelper;
using u128 = unsigned __int128;

namespace {

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "base64/crypto: %s\n", what);
  std::abort();
}

int Sextet(std::uint8_t c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

// Decoding of a text of whole quads with "=" only as padding at the end; nullopt for others.
std::optional<Bytes> ReferenceDecode(const std::vector<std::uint8_t>& t) {
  if (t.size() % 4 != 0) return std::nullopt;
  std::size_t pad = 0;
  if (!t.empty() && t.back() == '=') pad = t[t.size() - 2] == '=' ? 2 : 1;
  Bytes out;
  for (std::size_t i = 0; i < t.size(); i += 4) {
    std::uint32_t v = 0;
    for (std::size_t j = 0; j < 4; ++j) {
      const bool padding = i + j >= t.size() - pad;
      const int s = padding ? 0 : Sextet(t[i + j]);
      if (s < 0) return std::nullopt;
      v = v << 6 | static_cast<std::uint32_t>(s);
    }
    out.push_back(static_cast<std::uint8_t>(v >> 16));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
    out.push_back(static_cast<std::uint8_t>(v));
  }
  out.resize(out.size() - pad);
  return out;
}

std::uint64_t ReferencePow(std::uint64_t a, std::uint64_t e) {
  const u128 p = CryptoHelper::kModulus;
  u128 base = a % p, r = 1;
  while (e) {
    if (e & 1) r = r * base % p;
    base = base * base % p;
    e >>= 1;
  }
  return static_cast<std::uint64_t>(r);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  const std::uint64_t p = CryptoHelper::kModulus;
  const std::uint64_t a = in.ConsumeIntegral<std::uint64_t>();
  const std::uint64_t b = in.ConsumeIntegral<std::uint64_t>();
  const std::uint64_t e = in.ConsumeIntegral<std::uint64_t>();
  const std::uint64_t ar = a % p, br = b % p;
  if (CryptoHelper::AddMod(ar, br) != static_cast<std::uint64_t>((u128(ar) + br) % p)) Fail("AddMod");
  if (CryptoHelper::MulMod(ar, br) != static_cast<std::uint64_t>(u128(ar) * br % p)) Fail("MulMod");
  // Exponents are cut to a few bits now and then, so that the small cases (0, 1, 2) come up.
  const std::uint64_t ex = (b & 3) == 0 ? e & 7 : e;
  if (CryptoHelper::PowMod(a, ex) != ReferencePow(a, ex)) Fail("PowMod");
  if (CryptoHelper::ToUInt64(CryptoHelper::FromUInt64(a)) != a) Fail("FromUInt64 / ToUInt64");

  const std::vector<std::uint8_t> key = in.ConsumeBytes<std::uint8_t>(8);
  const std::vector<std::uint8_t> rest = in.ConsumeRemainingBytes<std::uint8_t>();

  // Base64.
  const Base64Codec& codec = Base64Codec::Instance();
  const Bytes encoded = codec.Encode(rest);
  if (encoded.size() != (rest.size() + 2) / 3 * 4) Fail("Base64 length");
  if (codec.Decode(encoded) != Bytes(rest.begin(), rest.end())) Fail("Base64 round trip");
  std::optional<Bytes> decoded;
  try {
    decoded = codec.Decode(rest);
  } catch (const std::invalid_argument&) {
  }
  if (const auto want = ReferenceDecode(rest)) {
    if (!decoded || *decoded != *want) Fail("Base64 decode differs from the reference");
  }

  // DES with an 8-byte key: what is encrypted decrypts to itself; anything decrypts or is refused.
  if (key.size() == 8) {
    const Bytes sealed = CryptoHelper::DesEncrypt(key, rest);
    const auto opened = CryptoHelper::DesDecrypt(key, sealed);
    if (!opened || *opened != Bytes(rest.begin(), rest.end())) Fail("DES round trip");
    (void)CryptoHelper::DesDecrypt(key, rest);
    (void)CryptoHelper::HashKey(rest);
    if (rest.size() >= 8) (void)CryptoHelper::KeyedHash64(key, rest);  // both halves are 8 bytes
  }
  return 0;
}
