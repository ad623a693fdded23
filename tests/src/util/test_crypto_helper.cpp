/*
 * Checks the DES, modular arithmetic, key exchange, hash and conversion functions of CryptoHelper.
 * Expected values are fixed vectors, results of 128-bit arithmetic, or values rebuilt from
 * lower-level calls. The tests also keep two kinds of failure apart: some inputs are logged and
 * the call still returns, which LogCapture counts, while inputs that are too short raise
 * std::invalid_argument.
 */
#include "src/util/crypto_helper.h"

#include <gtest/gtest.h>

#include <random>
#include <stdexcept>
#include <string>

#include "src/util/names.h"
#include "log_capture.h"

namespace shell {
namespace {

Bytes B(std::string_view s) { return Bytes(s.begin(), s.end()); }
// Reads two digits per byte. The condition `i + 1 < size` ignores an odd last digit, so "abc"
// gives the single byte 0xab, and it also holds for empty input, where size - 1 would wrap around.
Bytes Hex(std::string_view hex) {
  Bytes out;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
    out.push_back(static_cast<std::uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
  return out;
}
std::string ToHex(const Bytes& b) { return CryptoHelper::ToHex(b); }

TEST(CryptoHelper, DesFipsVector) {
  const Bytes key = Hex("133457799BBCDFF1");
  Bytes block = Hex("0123456789ABCDEF");
  const auto schedule = CryptoHelper::DesKeySchedule(key);
  // DesBlock() changes its eight bytes in place; false encrypts and true decrypts, so the second
  // call restores the original block.
  CryptoHelper::DesBlock(schedule, false, block.data());
  EXPECT_EQ(block, Hex("85E813540F0AB405"));
  CryptoHelper::DesBlock(schedule, true, block.data());
  EXPECT_EQ(block, Hex("0123456789ABCDEF"));
  // Parity bits are ignored: flipping every low bit gives the same schedule.
  Bytes flipped = key;
  for (auto& b : flipped) b ^= 1;
  EXPECT_EQ(CryptoHelper::DesKeySchedule(flipped), schedule);
}

TEST(CryptoHelper, DesPaddingAndRoundTrip) {
  // Reference cipher texts: single DES ECB of the data followed by 0x80 and zero bytes.
  struct Case {
    std::size_t length;
    const char* cipher;
  };
  // Padding is added even when the data already fills a block, so 8 bytes become 16. Blocks are
  // encrypted independently: the pad block of the 8-byte case equals the whole result for empty
  // data, and the 8- and 9-byte cases share their first block.
  const Case cases[] = {{0, "caee534c523e1e79"},
                        {7, "4374309f8112a93e"},
                        {8, "8df6a7a3feae6d34caee534c523e1e79"},
                        {9, "8df6a7a3feae6d34f4435644c61c4d06"}};
  const Bytes key = Hex("0123456789abcdef");
  const std::string text = "ABCDEFGHI";
  test::LogCapture log;
  for (const auto& c : cases) {
    const Bytes plain = B(std::string_view(text).substr(0, c.length));
    const Bytes cipher = CryptoHelper::DesEncrypt(key, plain);
    EXPECT_EQ(ToHex(cipher), c.cipher) << c.length;
    const auto back = CryptoHelper::DesDecrypt(key, cipher);
    ASSERT_TRUE(back.has_value()) << c.length;
    EXPECT_EQ(*back, plain);
  }
  EXPECT_TRUE(log.errors.empty());
}

TEST(CryptoHelper, DesDecryptRejections) {
  const Bytes key = Hex("0123456789abcdef");
  const auto schedule = CryptoHelper::DesKeySchedule(key);
  // Encrypts without adding padding, so the cases can carry plain texts that DesEncrypt() would
  // not produce. The size must be a multiple of 8, because each step works on a full block.
  const auto encryptRaw = [&](Bytes plain) {
    for (std::size_t i = 0; i < plain.size(); i += 8) CryptoHelper::DesBlock(schedule, false, plain.data() + i);
    return plain;
  };
  struct Case {
    const char* what;
    Bytes data;
    const char* error;
  };
  // The 0x80 marker has to lie within the last 8 bytes, followed only by zeros. In the 16-byte
  // cases it stands at index 3 or 6, leaving the last block all zero; in the 8-byte case the last
  // non-zero byte is 0x01.
  const Case cases[] = {
      {"empty", {}, names::kCryptoDesBadLength},
      {"12 bytes", Bytes(12, 1), names::kCryptoDesBadLength},
      {"last block all zero", encryptRaw(Hex("41424380000000000000000000000000")), names::kCryptoDesBadPadding},
      {"pad byte not 0x80", encryptRaw(Hex("4142434445464701")), names::kCryptoDesBadPadding},
      {"0x80 beyond the last 8 bytes", encryptRaw(Hex("41424344454680000000000000000000")),
       names::kCryptoDesBadPadding},
  };
  for (const auto& c : cases) {
    test::LogCapture log;
    EXPECT_FALSE(CryptoHelper::DesDecrypt(key, c.data).has_value()) << c.what;
    ASSERT_EQ(log.errors.size(), 1u) << c.what;
    EXPECT_EQ(log.errors[0], c.error) << c.what;
  }
  // Keys shorter than 8 bytes raise.
  EXPECT_THROW(CryptoHelper::DesEncrypt(Hex("01020304"), B("x")), std::invalid_argument);
  // The data has a valid length here, so the exception comes from the short key.
  EXPECT_THROW(CryptoHelper::DesDecrypt(Hex("01020304"), Bytes(8)), std::invalid_argument);
}

// Square-and-multiply in 128 bits, where a product of two 64-bit values cannot overflow. For e =
// 5, binary 101, it multiplies in a, skips a^2 and multiplies in a^4. With e = 0 the loop does not
// run and the result is 1.
std::uint64_t ReferencePowMod(std::uint64_t a, std::uint64_t e) {
  using u128 = unsigned __int128;
  const u128 p = CryptoHelper::kModulus;
  u128 base = a % p, r = 1;
  while (e) {
    if (e & 1) r = r * base % p;
    base = base * base % p;
    e >>= 1;
  }
  return static_cast<std::uint64_t>(r);
}

TEST(CryptoHelper, ModularArithmeticMatches128BitReference) {
  // The fixed seed repeats the same operands on each run, so a failure can be reproduced.
  std::mt19937_64 rng(12345);
  const std::uint64_t p = CryptoHelper::kModulus;
  for (int i = 0; i < 300; ++i) {
    const std::uint64_t a = rng() % p, b = rng() % p;
    // The first 20 rounds use the exponents 0 to 19, which random 64-bit numbers would practically
    // never hit.
    const std::uint64_t e = i < 20 ? static_cast<std::uint64_t>(i) : rng();
    EXPECT_EQ(CryptoHelper::MulMod(a, b),
              static_cast<std::uint64_t>(static_cast<unsigned __int128>(a) * b % p));
    // The cast comes before the addition, so the sum is formed in 128 bits and cannot wrap before
    // the reduction.
    EXPECT_EQ(CryptoHelper::AddMod(a, b), static_cast<std::uint64_t>((static_cast<unsigned __int128>(a) + b) % p));
    EXPECT_EQ(CryptoHelper::PowMod(a, e), ReferencePowMod(a, e)) << a << "^" << e;
  }
  // Edge values: exponent 0 gives 1, operands next to p, a base above p reduced once.
  EXPECT_EQ(CryptoHelper::PowModCore(7, 0), 1u);
  // p - 1 is -1 modulo p, and its square is 1.
  EXPECT_EQ(CryptoHelper::PowMod(p - 1, 2), 1u);
  EXPECT_EQ(CryptoHelper::PowMod(p + 3, 5), ReferencePowMod(3, 5));
  // A base equal to the modulus is 0, also when the exponent returns the base unchanged.
  for (const std::uint64_t e : {1ull, 2ull, 7ull}) EXPECT_EQ(CryptoHelper::PowMod(p, e), 0u) << "p^" << e;
  EXPECT_EQ(CryptoHelper::PowMod(p + 5, 1), 5u);
  // Sums at, just below and above the modulus (the random pairs never hit them exactly).
  const struct {
    // The result must stay below p: (p - 1) + 1 becomes 0, and (p - 1) + (p - 1) = 2p - 2 becomes
    // p - 2.
    std::uint64_t x, y, sum;
  } sums[] = {{p - 1, 1, 0}, {1, p - 1, 0}, {30, p - 30, 0}, {p - 2, 1, p - 1}, {0, p - 1, p - 1},
              {p - 1, 2, 1}, {p - 1, p - 1, p - 2}, {0, 0, 0}};
  for (const auto& c : sums) EXPECT_EQ(CryptoHelper::AddMod(c.x, c.y), c.sum) << c.x << " + " << c.y;
}

TEST(CryptoHelper, KeyExchangeIsSymmetric) {
  test::LogCapture log;
  for (int i = 0; i < 8; ++i) {
    const Bytes a = CryptoHelper::RandomKey();
    const Bytes b = CryptoHelper::RandomKey();
    ASSERT_EQ(a.size(), 8u);
    // Eight equal bytes would cancel to 0 under XOR, so a non-zero result also excludes a key of
    // zeros only.
    std::uint8_t x = 0;
    for (auto v : a) x ^= v;
    EXPECT_NE(x, 0);
    // Both sides raise the same base to both keys, and the order of the two powers does not change
    // the result.
    EXPECT_EQ(CryptoHelper::DhSecret(CryptoHelper::DhExchange(a), b),
              CryptoHelper::DhSecret(CryptoHelper::DhExchange(b), a));
    EXPECT_NE(a, b);
  }
  // The exchange raises 5 to the key: 5^3 = 125.
  EXPECT_EQ(CryptoHelper::ToUInt64(CryptoHelper::DhExchange(CryptoHelper::FromUInt64(3))), 125u);
  EXPECT_TRUE(log.errors.empty());
  // A zero input is logged; the power of 0 is 1.
  EXPECT_EQ(CryptoHelper::ToUInt64(CryptoHelper::DhExchange(Bytes(8, 0))), 1u);
  EXPECT_EQ(CryptoHelper::ToUInt64(CryptoHelper::DhSecret(CryptoHelper::FromUInt64(9), Bytes(8, 0))), 1u);
  // The log spans the whole test and was empty before the two zero inputs, so each of them logged
  // one error.
  EXPECT_EQ(log.errors.size(), 2u);
}

TEST(CryptoHelper, HashKeyOfKnownInputs) {
  const std::pair<const char*, const char*> cases[] = {{"", "05150000a7c6674e"},
                                                       {"a", "06b602004d00f5ae"},
                                                       {"hello", "9930920fcbef1867"},
                                                       {"The quick brown fox", "f8fcc39722cbda48"}};
  // The results are pinned, so a rewrite of the hash has to reproduce these eight bytes for each
  // input.
  for (const auto& [in, out] : cases) EXPECT_EQ(ToHex(CryptoHelper::HashKey(B(in))), out) << in;
}

TEST(CryptoHelper, Md5StepsWithoutInitialStateAddition) {
  // The padded empty message: adding the initial state to the transform gives MD5("").
  std::array<std::uint32_t, 16> block{};
  // MD5 words are little-endian, so 0x80 here is the pad byte at the start of the block. The
  // length words stay 0 for an empty message.
  block[0] = 0x80;
  const auto s = CryptoHelper::Md5Transform(block);
  const std::uint32_t iv[4] = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476};
  // The additions wrap at 32 bits, as MD5 requires, and each word is written with its low byte
  // first: 0x67452301 would give 01 23 45 67.
  Bytes digest;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) digest.push_back(static_cast<std::uint8_t>((s[i] + iv[i]) >> (8 * j)));
  EXPECT_EQ(ToHex(digest), "d41d8cd98f00b204e9800998ecf8427e");

  // The keyed hash: block of (hi x, lo x, hi y, lo y) four times, result (A^B, C^D).
  const std::uint64_t x = 0x0123456789ABCDEFull, y = 0x1122334455667788ull;
  std::array<std::uint32_t, 16> kb{};
  for (int i = 0; i < 16; i += 4) {
    kb[i] = 0x01234567;
    kb[i + 1] = 0x89ABCDEF;
    kb[i + 2] = 0x11223344;
    kb[i + 3] = 0x55667788;
  }
  const auto k = CryptoHelper::Md5Transform(kb);
  // The upper half is widened before the shift, because shifting a 32-bit value by 32 is
  // undefined.
  const std::uint64_t expected = (static_cast<std::uint64_t>(k[0] ^ k[1]) << 32) | (k[2] ^ k[3]);
  test::LogCapture log;
  EXPECT_EQ(CryptoHelper::KeyedHash64(CryptoHelper::FromUInt64(x), CryptoHelper::FromUInt64(y)),
            CryptoHelper::FromUInt64(expected));
  EXPECT_TRUE(log.errors.empty());
  // The result is dropped on purpose; only the one error logged for the zero input counts.
  CryptoHelper::KeyedHash64(Bytes(8, 0), CryptoHelper::FromUInt64(y));
  EXPECT_EQ(log.errors.size(), 1u);
}

TEST(CryptoHelper, ConversionsHexAndText) {
  EXPECT_EQ(CryptoHelper::ToHex({}), names::kHexSuffix);
  EXPECT_EQ(CryptoHelper::ToHex(Hex("00ff10ab")), std::string("00ff10ab") + names::kHexSuffix);
  // The byte 0x99 lies outside ASCII and becomes "?", while the characters around it are kept.
  EXPECT_EQ(CryptoHelper::BytesToText(Hex("41429943")), "AB?C");
  // The least significant byte comes first, so 0x08 leads.
  EXPECT_EQ(CryptoHelper::FromUInt64(0x0102030405060708ull), Hex("0807060504030201"));
  EXPECT_EQ(CryptoHelper::Base64Decode(CryptoHelper::Base64Encode(B("xyz!"))), B("xyz!"));

  test::LogCapture log;
  EXPECT_EQ(CryptoHelper::ToUInt64(Hex("010000000000000002")), 1u);  // 9 bytes: logged, first 8 read
  EXPECT_EQ(log.errors.size(), 1u);
  // Seven bytes cannot fill the 64-bit value and raise, whereas the surplus byte above was only
  // logged.
  EXPECT_THROW(CryptoHelper::ToUInt64(Hex("01020304050607")), std::invalid_argument);
  EXPECT_THROW(CryptoHelper::DhExchange(Hex("01")), std::invalid_argument);
  // The first argument is long enough, so this shows that the second one's length is checked too.
  EXPECT_THROW(CryptoHelper::KeyedHash64(Bytes(8, 1), Bytes(3, 1)), std::invalid_argument);
}

}  // namespace
}  // namespace shell
