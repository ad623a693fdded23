#pragma once
// CryptoHelper: the byte-array operations the scripts use in their exchanges with the game
// servers. Every result is bit-exact with the servers:
//  - 64-bit values travel as 8 bytes, least significant first;
//  - arithmetic modulo p = 2^64 - 59 with generator 5 (Diffie-Hellman key exchange);
//  - a keyed 64-bit hash made of the 64 MD5 steps, without the final addition of the initial state;
//  - two 32-bit string hashes (times-33 and the shift-xor hash);
//  - single DES in ECB mode with 0x80 padding.
// Errors are logged and the operation goes on, except DesDecrypt (returns none) and reads of
// fewer than 8 bytes where 8 are needed (throw std::invalid_argument).

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "src/util/bytes.h"

namespace shell {

class CryptoHelper {
 public:
  static constexpr std::uint64_t kModulus = 0xFFFFFFFFFFFFFFC5ull;  // 2^64 - 59
  static constexpr std::uint64_t kGenerator = 5;

  // 8 bytes from the operating system's random source; never all bytes xor-ing to 0.
  static Bytes RandomKey();
  // 5^x mod p.
  static Bytes DhExchange(std::span<const std::uint8_t> privateKey);
  // base^exponent mod p.
  static Bytes DhSecret(std::span<const std::uint8_t> base, std::span<const std::uint8_t> exponent);
  static Bytes KeyedHash64(std::span<const std::uint8_t> first, std::span<const std::uint8_t> second);
  static Bytes HashKey(std::span<const std::uint8_t> data);
  static Bytes DesEncrypt(std::span<const std::uint8_t> key, std::span<const std::uint8_t> data);
  static std::optional<Bytes> DesDecrypt(std::span<const std::uint8_t> key,
                                         std::span<const std::uint8_t> data);
  static Bytes Base64Encode(std::span<const std::uint8_t> data);
  static Bytes Base64Decode(std::span<const std::uint8_t> text);
  static std::string ToHex(std::span<const std::uint8_t> data);
  // ASCII decoding; bytes above 127 become '?'.
  static std::string BytesToText(std::span<const std::uint8_t> data);

  // Internals, public for the tests.
  static std::uint64_t AddMod(std::uint64_t x, std::uint64_t y);
  static std::uint64_t MulMod(std::uint64_t a, std::uint64_t b);
  // e = 0 gives 1.
  static std::uint64_t PowModCore(std::uint64_t a, std::uint64_t e);
  static std::uint64_t PowMod(std::uint64_t a, std::uint64_t e);
  // The 64 MD5 steps over one block from the standard initial state; returns A, B, C, D after
  // the last step (the initial state is not added).
  static std::array<std::uint32_t, 4> Md5Transform(const std::array<std::uint32_t, 16>& block);
  static std::uint64_t ToUInt64(std::span<const std::uint8_t> data);
  static Bytes FromUInt64(std::uint64_t value);

  using DesSchedule = std::array<std::uint32_t, 32>;
  // Two words per round: the round key's high and low 24 bits.
  static DesSchedule DesKeySchedule(std::span<const std::uint8_t> key);
  // One 8-byte block in place; decrypt uses the round keys in reverse order.
  static void DesBlock(const DesSchedule& schedule, bool decrypt, std::uint8_t* block);

  static std::uint32_t ReadUInt32BE(std::span<const std::uint8_t> data, std::size_t offset);
  static void WriteUInt32BE(std::span<std::uint8_t> data, std::size_t offset, std::uint32_t value);
};

}  // namespace shell
