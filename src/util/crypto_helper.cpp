/*
 * Provides key agreement, hashing, DES encryption and byte conversions on values held in byte
 * arrays. DhExchange and DhSecret compute powers through PowMod, which rests on MulMod and AddMod.
 * KeyedHash64 mixes two values with Md5Transform, and the DES calls build one key schedule and run
 * each block through DesBlock. ToUInt64 and FromUInt64 put the low byte first, while DES reads and
 * writes its words high byte first, so the two kinds of helper are not interchangeable. Nothing is
 * kept between calls.
 */
#include "src/util/crypto_helper.h"

#include <random>
#include <stdexcept>

#include "host/engine/core/log.h"
#include "src/util/base64_codec.h"
#include "src/util/names.h"

namespace shell {
namespace {

// MD5 (RFC 1321): step constants and per-step left rotations.
constexpr std::array<std::uint32_t, 64> kMd5K = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};
// Each row serves one group of 16 steps and repeats its four rotations four times.
constexpr std::array<int, 64> kMd5R = {
    7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
    5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
    4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
    6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};

// DES (FIPS 46-3) tables; entries are 1-based bit numbers counted from the most significant bit.
constexpr std::uint8_t kIP[64] = {58, 50, 42, 34, 26, 18, 10, 2, 60, 52, 44, 36, 28, 20, 12, 4,
                                  62, 54, 46, 38, 30, 22, 14, 6, 64, 56, 48, 40, 32, 24, 16, 8,
                                  57, 49, 41, 33, 25, 17, 9,  1, 59, 51, 43, 35, 27, 19, 11, 3,
                                  61, 53, 45, 37, 29, 21, 13, 5, 63, 55, 47, 39, 31, 23, 15, 7};
// The inverse of kIP: kIP moves bit 58 to place 1, and entry 58 here is 1, which moves it back.
constexpr std::uint8_t kFP[64] = {40, 8, 48, 16, 56, 24, 64, 32, 39, 7, 47, 15, 55, 23, 63, 31,
                                  38, 6, 46, 14, 54, 22, 62, 30, 37, 5, 45, 13, 53, 21, 61, 29,
                                  36, 4, 44, 12, 52, 20, 60, 28, 35, 3, 43, 11, 51, 19, 59, 27,
                                  34, 2, 42, 10, 50, 18, 58, 26, 33, 1, 41, 9,  49, 17, 57, 25};
// Widens 32 bits to 48 by using the bits at the edges of each group of four twice, wrapping round
// from 32 to 1.
constexpr std::uint8_t kE[48] = {32, 1,  2,  3,  4,  5,  4,  5,  6,  7,  8,  9,  8,  9,  10, 11,
                                 12, 13, 12, 13, 14, 15, 16, 17, 16, 17, 18, 19, 20, 21, 20, 21,
                                 22, 23, 24, 25, 24, 25, 26, 27, 28, 29, 28, 29, 30, 31, 32, 1};
constexpr std::uint8_t kP[32] = {16, 7, 20, 21, 29, 12, 28, 17, 1,  15, 23, 26, 5,  18, 31, 10,
                                 2,  8, 24, 14, 32, 27, 3,  9,  19, 13, 30, 6,  22, 11, 4,  25};
constexpr std::uint8_t kPC1[56] = {57, 49, 41, 33, 25, 17, 9,  1,  58, 50, 42, 34, 26, 18,
                                   10, 2,  59, 51, 43, 35, 27, 19, 11, 3,  60, 52, 44, 36,
                                   63, 55, 47, 39, 31, 23, 15, 7,  62, 54, 46, 38, 30, 22,
                                   14, 6,  61, 53, 45, 37, 29, 21, 13, 5,  28, 20, 12, 4};
// Picks 48 of the 56 rotated key bits for one round.
constexpr std::uint8_t kPC2[48] = {14, 17, 11, 24, 1,  5,  3,  28, 15, 6,  21, 10,
                                   23, 19, 12, 4,  26, 8,  16, 7,  27, 20, 13, 2,
                                   41, 52, 31, 37, 47, 55, 30, 40, 51, 45, 33, 48,
                                   44, 49, 39, 56, 34, 53, 46, 42, 50, 36, 29, 32};
// Rotation counts per round, not bit numbers. They add up to 28, so both 28-bit key halves are
// back at their start after the last round.
constexpr std::uint8_t kRotations[16] = {1, 1, 2, 2, 2, 2, 2, 2, 1, 2, 2, 2, 2, 2, 2, 1};
// Each box is 4 rows of 16 columns stored flat, and its entries are 4-bit outputs, not bit
// numbers.
constexpr std::uint8_t kS[8][64] = {
    {14, 4,  13, 1, 2,  15, 11, 8,  3,  10, 6,  12, 5,  9,  0, 7,  0, 15, 7,  4,  14, 2,
     13, 1,  10, 6, 12, 11, 9,  5,  3,  8,  4,  1,  14, 8,  13, 6, 2,  11, 15, 12, 9,  7,
     3,  10, 5,  0, 15, 12, 8,  2,  4,  9,  1,  7,  5,  11, 3,  14, 10, 0,  6,  13},
    {15, 1,  8,  14, 6,  11, 3,  4,  9,  7, 2,  13, 12, 0, 5,  10, 3,  13, 4,  7,  15, 2,
     8,  14, 12, 0,  1,  10, 6,  9,  11, 5, 0,  14, 7,  11, 10, 4,  13, 1,  5,  8,  12, 6,
     9,  3,  2,  15, 13, 8,  10, 1,  3,  15, 4, 2,  11, 6,  7,  12, 0,  5,  14, 9},
    {10, 0,  9,  14, 6,  3,  15, 5,  1,  13, 12, 7,  11, 4,  2,  8,  13, 7,  0,  9,  3,  4,
     6,  10, 2,  8,  5,  14, 12, 11, 15, 1,  13, 6,  4,  9,  8,  15, 3,  0,  11, 1,  2,  12,
     5,  10, 14, 7,  1,  10, 13, 0,  6,  9,  8,  7,  4,  15, 14, 3,  11, 5,  2,  12},
    {7,  13, 14, 3,  0,  6,  9,  10, 1,  2, 8,  5,  11, 12, 4,  15, 13, 8, 11, 5,  6,  15,
     0,  3,  4,  7,  2,  12, 1,  10, 14, 9, 10, 6,  9,  0,  12, 11, 7,  13, 15, 1,  3,  14,
     5,  2,  8,  4,  3,  15, 0,  6,  10, 1, 13, 8,  9,  4,  5,  11, 12, 7,  2,  14},
    {2,  12, 4,  1,  7,  10, 11, 6, 8,  5,  3,  15, 13, 0, 14, 9,  14, 11, 2,  12, 4,  7,
     13, 1,  5,  0,  15, 10, 3,  9, 8,  6,  4,  2,  1,  11, 10, 13, 7,  8,  15, 9,  12, 5,
     6,  3,  0,  14, 11, 8,  12, 7, 1,  14, 2,  13, 6,  15, 0,  9,  10, 4,  5,  3},
    {12, 1,  10, 15, 9,  2,  6,  8, 0,  13, 3, 4,  14, 7,  5,  11, 10, 15, 4,  2,  7,  12,
     9,  5,  6,  1,  13, 14, 0,  11, 3, 8,  9, 14, 15, 5,  2,  8,  12, 3,  7,  0,  4,  10,
     1,  13, 11, 6,  4,  3,  2,  12, 9, 5,  15, 10, 11, 14, 1,  7,  6,  0,  8,  13},
    {4,  11, 2,  14, 15, 0,  8,  13, 3,  12, 9,  7,  5,  10, 6,  1,  13, 0,  11, 7,  4,  9,
     1,  10, 14, 3,  5,  12, 2,  15, 8,  6,  1,  4,  11, 13, 12, 3,  7,  14, 10, 15, 6,  8,
     0,  5,  9,  2,  6,  11, 13, 8,  1,  4,  10, 7,  9,  5,  0,  15, 14, 2,  3,  12},
    {13, 2,  8,  4, 6,  15, 11, 1,  10, 9,  3,  14, 5,  0,  12, 7, 1, 15, 13, 8,  10, 3,
     7,  4,  12, 5, 6,  11, 0,  14, 9,  2,  7,  11, 4,  1,  9,  12, 14, 2, 0,  6,  10, 13,
     15, 3,  5,  8, 2,  1,  14, 7,  4,  10, 8,  13, 15, 12, 9,  0,  3,  5, 6,  11}};

// Output bit i (most significant first, `outBits` wide) = input bit table[i] of an `inBits` wide value.
std::uint64_t Permute(std::uint64_t in, int inBits, const std::uint8_t* table, int outBits) {
  // Bit numbers count from the top, hence the shift by inBits - table[i]: entry 58 of a 64-bit
  // value is reached by shifting right 6. The table must hold outBits entries, none above inBits.
  std::uint64_t out = 0;
  for (int i = 0; i < outBits; ++i) out = (out << 1) | ((in >> (inBits - table[i])) & 1u);
  return out;
}

// The DES round function: expand to 48 bits, mix in the subkey, replace each 6-bit group by 4 bits
// and permute the 32 bits that result.
std::uint32_t Feistel(std::uint32_t r, std::uint64_t subkey) {
  const std::uint64_t x = Permute(r, 32, kE, 48) ^ subkey;
  std::uint32_t s = 0;
  for (int box = 0; box < 8; ++box) {
    const unsigned six = static_cast<unsigned>(x >> (42 - 6 * box)) & 0x3F;
    // The outer two bits choose the row and the inner four the column. In the first box 011011
    // gives row 1 and column 13, so entry 29, which is 5.
    const unsigned row = ((six >> 4) & 2) | (six & 1);
    const unsigned col = (six >> 1) & 0xF;
    s = (s << 4) | kS[box][row * 16 + col];
  }
  return static_cast<std::uint32_t>(Permute(s, 32, kP, 32));
}

// s must lie between 1 and 31, since shifting a 32-bit value by 32 is undefined; kMd5R holds 4 to
// 23.
std::uint32_t Rotl(std::uint32_t v, int s) { return (v << s) | (v >> (32 - s)); }

// Sets a minimum length only; longer data passes, and the callers use its first 8 bytes.
void RequireEight(std::span<const std::uint8_t> data) {
  if (data.size() < 8) throw std::invalid_argument(names::kCryptoShortValue);
}

}  // namespace

// Both arguments must be below kModulus, and so is the result. Comparing with kModulus - y avoids
// computing a sum that could overflow before the test. For x = p - 1 and y = 2 the second return
// wraps round to 1.
std::uint64_t CryptoHelper::AddMod(std::uint64_t x, std::uint64_t y) {
  if (x < kModulus - y) return x + y;
  return x + y + 59;  // x + y - p with 64-bit wrap-around
}

// Multiplies by doubling and adding, because the full product would not fit in 64 bits. For a = 5
// and b = 6, a doubles to 10 and 20 and both are added to r, giving 30. a must already be below
// the modulus.
std::uint64_t CryptoHelper::MulMod(std::uint64_t a, std::uint64_t b) {
  std::uint64_t r = 0;
  while (b != 0) {
    if (b & 1) r = AddMod(r, a);
    a = AddMod(a, a);
    b >>= 1;
  }
  return r;
}

// Squares the power for half the exponent and multiplies by a once more when e is odd: for e = 5
// the half is a^2, its square a^4 and the result a^5. The exponent halves on each call, so the
// recursion stays within 64 levels.
std::uint64_t CryptoHelper::PowModCore(std::uint64_t a, std::uint64_t e) {
  if (e == 0) return 1;
  if (e == 1) return a;
  std::uint64_t t = PowModCore(a, e >> 1);
  t = MulMod(t, t);
  if (e & 1) t = MulMod(t, a);
  return t;
}

// Brings the base into the range that AddMod needs. One subtraction is enough, since the modulus
// is more than half of the 64-bit range.
std::uint64_t CryptoHelper::PowMod(std::uint64_t a, std::uint64_t e) {
  if (a >= kModulus) a -= kModulus;
  return PowModCore(a, e);
}

// Makes an 8-byte key from two 32-bit draws. A nonzero XOR means at least one byte is nonzero, so
// the key never reads as the value 0 that DhExchange and DhSecret report as an error.
Bytes CryptoHelper::RandomKey() {
  std::random_device device;  // the operating system's random source
  Bytes key(8);
  for (std::size_t i = 0; i < key.size(); i += 4) {
    const std::uint32_t word = device();
    for (std::size_t j = 0; j < 4; ++j) key[i + j] = static_cast<std::uint8_t>(word >> (8 * j));
  }
  std::uint8_t x = 0;
  for (const std::uint8_t b : key) x ^= b;
  // A key whose bytes XOR to 0 gets the lowest bit of its first byte changed, so the XOR is
  // never 0 (setting a bit that is already set would leave it 0).
  if (x == 0) key[0] ^= 1;
  return key;
}

// Computes the generator to the power of the private key, the value to hand to the other side. A
// zero key is logged but not refused, and the result is then the number 1.
Bytes CryptoHelper::DhExchange(std::span<const std::uint8_t> privateKey) {
  const std::uint64_t x = ToUInt64(privateKey);
  if (x == 0) engine::Debug::LogError(names::kCryptoZeroKey);
  return FromUInt64(PowMod(kGenerator, x));
}

// Raises the other side's DhExchange result to the own private key. Both sides get the same bytes
// because (g^x)^y and (g^y)^x are equal modulo p. Zero inputs are logged and the calculation goes
// on.
Bytes CryptoHelper::DhSecret(std::span<const std::uint8_t> base, std::span<const std::uint8_t> exponent) {
  const std::uint64_t a = ToUInt64(base);
  const std::uint64_t b = ToUInt64(exponent);
  if (a == 0 || b == 0) engine::Debug::LogError(names::kCryptoZeroKey);
  return FromUInt64(PowMod(a, b));
}

// Runs the 64 MD5 steps on one block of 16 words from the standard start values. The registers are
// returned without adding the start values to them and no length or padding is processed, so the
// result is not the MD5 digest of the block.
std::array<std::uint32_t, 4> CryptoHelper::Md5Transform(const std::array<std::uint32_t, 16>& m) {
  std::uint32_t a = 0x67452301, b = 0xEFCDAB89, c = 0x98BADCFE, d = 0x10325476;
  for (int i = 0; i < 64; ++i) {
    std::uint32_t f;
    int g;
    // Each group of 16 steps has its own mixing function and its own order of reading the words.
    // In step 17, for example, g = (5 * 17 + 1) % 16 = 6.
    switch (i / 16) {
      case 0: f = (b & c) | (~b & d); g = i; break;
      case 1: f = (b & d) | (c & ~d); g = (5 * i + 1) % 16; break;
      case 2: f = b ^ c ^ d; g = (3 * i + 5) % 16; break;
      default: f = c ^ (b | ~d); g = (7 * i) % 16; break;
    }
    // Computed before the registers move along, because it needs the old a, while b below still
    // holds its old value when the rotated sum is added.
    const std::uint32_t sum = f + a + kMd5K[i] + m[g];
    a = d;
    d = c;
    c = b;
    b = b + Rotl(sum, kMd5R[i]);
  }
  return {a, b, c, d};
}

// Hashes two 8-byte values into 8 bytes. The order of the arguments matters, as they fill
// different words of the block; zero inputs are logged but still hashed.
Bytes CryptoHelper::KeyedHash64(std::span<const std::uint8_t> first, std::span<const std::uint8_t> second) {
  const std::uint64_t x = ToUInt64(first);
  const std::uint64_t y = ToUInt64(second);
  if (x == 0 || y == 0) engine::Debug::LogError(names::kCryptoZeroHashInput);
  std::array<std::uint32_t, 16> block{};
  // The two values fill four words, high half first, and are repeated four times to fill the
  // block.
  for (int i = 0; i < 16; i += 4) {
    block[i] = static_cast<std::uint32_t>(x >> 32);
    block[i + 1] = static_cast<std::uint32_t>(x);
    block[i + 2] = static_cast<std::uint32_t>(y >> 32);
    block[i + 3] = static_cast<std::uint32_t>(y);
  }
  const auto s = Md5Transform(block);
  // Folds the 128-bit state to 64 bits. FromUInt64 writes the low half first, so lo ends up in
  // bytes 0 to 3 and hi in bytes 4 to 7.
  const std::uint64_t hi = s[0] ^ s[1];
  const std::uint64_t lo = s[2] ^ s[3];
  return FromUInt64((hi << 32) | lo);
}

// Reduces data of any length to 8 bytes, the size of a DES key, by running two 32-bit hashes side
// by side with wrap-around arithmetic. Empty data gives the two start values. For the single byte
// 1, h1 = 5381 * 33 + 1 = 177574, stored as A6 B5 02 00.
Bytes CryptoHelper::HashKey(std::span<const std::uint8_t> data) {
  std::uint32_t h1 = 5381;
  std::uint32_t h2 = 1315423911u;
  for (const std::uint8_t c : data) {
    h1 = h1 * 33 + c;
    h2 ^= (h2 >> 2) + (h2 << 5) + c;
  }
  Bytes out(8);
  for (int i = 0; i < 4; ++i) {
    out[i] = static_cast<std::uint8_t>(h1 >> (8 * i));
    out[4 + i] = static_cast<std::uint8_t>(h2 >> (8 * i));
  }
  return out;
}

// Derives the 16 round subkeys from the first 8 bytes of the key; a shorter key throws. kPC1
// leaves out the lowest bit of each key byte, so keys that differ only there give the same
// schedule.
CryptoHelper::DesSchedule CryptoHelper::DesKeySchedule(std::span<const std::uint8_t> key) {
  RequireEight(key);
  const std::uint64_t k = (static_cast<std::uint64_t>(ReadUInt32BE(key, 0)) << 32) | ReadUInt32BE(key, 4);
  const std::uint64_t cd = Permute(k, 64, kPC1, 56);
  std::uint32_t c = static_cast<std::uint32_t>(cd >> 28) & 0x0FFFFFFF;
  std::uint32_t d = static_cast<std::uint32_t>(cd) & 0x0FFFFFFF;
  DesSchedule schedule{};
  for (int round = 0; round < 16; ++round) {
    const int s = kRotations[round];
    // The halves are 28 bits wide in 32-bit variables, so the bits shifted out at the top are
    // brought back by hand and the mask removes what lies above bit 27.
    c = ((c << s) | (c >> (28 - s))) & 0x0FFFFFFF;
    d = ((d << s) | (d >> (28 - s))) & 0x0FFFFFFF;
    const std::uint64_t sub = Permute((static_cast<std::uint64_t>(c) << 28) | d, 56, kPC2, 48);
    // A 48-bit subkey is stored as two 24-bit halves, upper half first; DesBlock joins them in the
    // same order.
    schedule[2 * round] = static_cast<std::uint32_t>(sub >> 24) & 0xFFFFFF;
    schedule[2 * round + 1] = static_cast<std::uint32_t>(sub) & 0xFFFFFF;
  }
  return schedule;
}

// Transforms 8 bytes in place, so block must point to at least 8 writable bytes.
void CryptoHelper::DesBlock(const DesSchedule& schedule, bool decrypt, std::uint8_t* block) {
  std::span<std::uint8_t> bytes(block, 8);
  const std::uint64_t in = (static_cast<std::uint64_t>(ReadUInt32BE(bytes, 0)) << 32) | ReadUInt32BE(bytes, 4);
  const std::uint64_t ip = Permute(in, 64, kIP, 64);
  std::uint32_t l = static_cast<std::uint32_t>(ip >> 32);
  std::uint32_t r = static_cast<std::uint32_t>(ip);
  for (int i = 0; i < 16; ++i) {
    // Decryption is the same network with the subkeys taken in reverse order.
    const int round = decrypt ? 15 - i : i;
    const std::uint64_t sub = (static_cast<std::uint64_t>(schedule[2 * round]) << 24) | schedule[2 * round + 1];
    const std::uint32_t next = l ^ Feistel(r, sub);
    l = r;
    r = next;
  }
  // The halves go back in swapped order, r first. This undoes the last round's exchange and lets
  // the same code decrypt.
  const std::uint64_t pre = (static_cast<std::uint64_t>(r) << 32) | l;
  const std::uint64_t out = Permute(pre, 64, kFP, 64);
  WriteUInt32BE(bytes, 0, static_cast<std::uint32_t>(out >> 32));
  WriteUInt32BE(bytes, 4, static_cast<std::uint32_t>(out));
}

// Encrypts each 8-byte block on its own, without chaining or an initial vector. The output is
// always longer than the data, because padding is added even when the data already fills its
// blocks.
Bytes CryptoHelper::DesEncrypt(std::span<const std::uint8_t> key, std::span<const std::uint8_t> data) {
  const DesSchedule schedule = DesKeySchedule(key);
  const std::size_t n = data.size();
  // Leaves room for at least one padding byte: 7 bytes of data give 8, and 8 bytes give 16.
  Bytes out((n + 8) / 8 * 8, 0);
  std::copy(data.begin(), data.end(), out.begin());
  out[n] = 0x80;
  for (std::size_t i = 0; i < out.size(); i += 8) DesBlock(schedule, false, out.data() + i);
  return out;
}

// Reverses DesEncrypt. A bad length or bad padding is logged and yields nullopt, which differs
// from the empty array returned for an encrypted empty message; a key under 8 bytes throws.
std::optional<Bytes> CryptoHelper::DesDecrypt(std::span<const std::uint8_t> key,
                                              std::span<const std::uint8_t> data) {
  const DesSchedule schedule = DesKeySchedule(key);
  const std::size_t n = data.size();
  if (n == 0 || n % 8 != 0) {
    engine::Debug::LogError(names::kCryptoDesBadLength);
    return std::nullopt;
  }
  Bytes out(data.begin(), data.end());
  for (std::size_t i = 0; i < n; i += 8) DesBlock(schedule, true, out.data() + i);
  std::size_t zeros = 0;
  while (zeros < 8 && out[n - 1 - zeros] == 0) ++zeros;
  // Valid padding has at most 7 zeros after the 0x80 byte. Testing for 8 first also keeps the
  // index from going below 0 when there is just one block.
  if (zeros == 8 || out[n - 1 - zeros] != 0x80) {
    engine::Debug::LogError(names::kCryptoDesBadPadding);
    return std::nullopt;
  }
  // Drops the zeros and the marker: a single block ending in 80 00 00 00 00 00 has 5 zeros and
  // keeps 8 - 5 - 1 = 2 bytes.
  out.resize(n - zeros - 1);
  return out;
}

Bytes CryptoHelper::Base64Encode(std::span<const std::uint8_t> data) {
  return Base64Codec::Instance().Encode(data);
}

Bytes CryptoHelper::Base64Decode(std::span<const std::uint8_t> text) {
  return Base64Codec::Instance().Decode(text);
}

// Writes two digits per byte, high half first, then the suffix, which is added for empty data too.
std::string CryptoHelper::ToHex(std::span<const std::uint8_t> data) {
  std::string out;
  out.reserve(data.size() * 2);
  for (const std::uint8_t b : data) {
    out += names::kHexDigits[b >> 4];
    out += names::kHexDigits[b & 15];
  }
  out += names::kHexSuffix;
  return out;
}

// Keeps one character per byte, so positions match the input; bytes above 127 become the
// replacement character and cannot be recovered.
std::string CryptoHelper::BytesToText(std::span<const std::uint8_t> data) {
  std::string out;
  out.reserve(data.size());
  for (const std::uint8_t b : data) out += b > 127 ? names::kAsciiReplacement : static_cast<char>(b);
  return out;
}

// Reads 8 bytes with the lowest first: 01 02 followed by zeros is 0x0201 = 513. Any other length
// is logged; shorter data then throws, and longer data is read from its first 8 bytes.
std::uint64_t CryptoHelper::ToUInt64(std::span<const std::uint8_t> data) {
  if (data.size() != 8) engine::Debug::LogError(names::kCryptoBadValueLength);
  RequireEight(data);
  std::uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = (v << 8) | data[i];
  return v;
}

// The inverse of ToUInt64, lowest byte first, always 8 bytes long.
Bytes CryptoHelper::FromUInt64(std::uint64_t value) {
  Bytes out(8);
  for (int i = 0; i < 8; ++i) out[i] = static_cast<std::uint8_t>(value >> (8 * i));
  return out;
}

// Does not check the range: the caller must make sure that offset + 3 lies inside the data. The
// bytes are widened before shifting so that the top one does not reach the sign bit of an int.
std::uint32_t CryptoHelper::ReadUInt32BE(std::span<const std::uint8_t> data, std::size_t offset) {
  return (static_cast<std::uint32_t>(data[offset]) << 24) | (static_cast<std::uint32_t>(data[offset + 1]) << 16) |
         (static_cast<std::uint32_t>(data[offset + 2]) << 8) | data[offset + 3];
}

// The counterpart of ReadUInt32BE, with the same demand on the offset.
void CryptoHelper::WriteUInt32BE(std::span<std::uint8_t> data, std::size_t offset, std::uint32_t value) {
  data[offset] = static_cast<std::uint8_t>(value >> 24);
  data[offset + 1] = static_cast<std::uint8_t>(value >> 16);
  data[offset + 2] = static_cast<std::uint8_t>(value >> 8);
  data[offset + 3] = static_cast<std::uint8_t>(value);
}

}  // namespace shell
