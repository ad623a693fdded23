/*
 * Checks ByteOrder's conversions for integers and floating point numbers against byte patterns
 * worked out by hand or by the compiler's own swap functions. Floating point results are compared
 * as bits, since a swapped number may be a NaN or a tiny value that says little when compared as a
 * number.
 */
#include "src/net/byte_order.h"

#include <gtest/gtest.h>

#include <bit>

namespace shell {
namespace {

TEST(ByteOrder, ConversionsOnThisLittleEndianHost) {
  // The swapped constants below hold only on a little-endian host, so the test stops here on
  // another.
  ASSERT_TRUE(ByteOrder::IsLittleEndian());
  EXPECT_EQ(ByteOrder::HostToNetwork(std::int32_t{1}), 16777216);
  EXPECT_EQ(ByteOrder::HostToNetwork(std::uint32_t{0x01020304}), 0x04030201u);
  EXPECT_EQ(ByteOrder::HostToNetwork(std::uint16_t{0x1234}), 0x3412);
  EXPECT_EQ(ByteOrder::HostToNetwork(std::int64_t{1}), std::int64_t{1} << 56);
  // 1.0 is 0x3FF0000000000000; with its bytes reversed, only F0 3F remain at the low end.
  EXPECT_EQ(std::bit_cast<std::uint64_t>(ByteOrder::HostToNetwork(1.0)), 0xF03Full);
  EXPECT_EQ(std::bit_cast<std::uint32_t>(ByteOrder::HostToNetwork(1.0f)), 0x803Fu);

  EXPECT_EQ(ByteOrder::HostToLittleEndian(std::int32_t{1}), 1);
  EXPECT_EQ(ByteOrder::HostToLittleEndian(std::uint32_t{7}), 7u);
  EXPECT_EQ(ByteOrder::HostToLittleEndian(std::uint16_t{0x1234}), 0x1234);
  EXPECT_EQ(ByteOrder::HostToLittleEndian(2.5), 2.5);

  EXPECT_EQ(ByteOrder::Swap(std::int32_t{-2}), static_cast<std::int32_t>(0xFEFFFFFFu));
  EXPECT_EQ(ByteOrder::Swap(std::uint32_t{0xAABBCCDD}), 0xDDCCBBAAu);
  EXPECT_EQ(ByteOrder::Swap(std::uint16_t{0x00FF}), 0xFF00);
  EXPECT_EQ(ByteOrder::Swap(std::int64_t{0x0102030405060708}), 0x0807060504030201);
}

TEST(ByteOrder, FloatingPointBitPatternsSurviveTwoSwaps) {
  // Negative zero and the NaN with extra bits would escape a comparison by value: -0.0 equals 0.0,
  // and a NaN equals nothing.
  const float floats[] = {1.5f, -0.0f, 3.4e38f, 1e-45f, std::bit_cast<float>(0x7FC00123u)};
  for (const float f : floats) {
    const float once = ByteOrder::HostToNetwork(f);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(once), __builtin_bswap32(std::bit_cast<std::uint32_t>(f)));
    EXPECT_EQ(std::bit_cast<std::uint32_t>(ByteOrder::HostToNetwork(once)), std::bit_cast<std::uint32_t>(f));
  }
  const double doubles[] = {1.5, -0.0, 1e308, 5e-324};
  for (const double d : doubles) {
    EXPECT_EQ(std::bit_cast<std::uint64_t>(ByteOrder::Swap(ByteOrder::Swap(d))), std::bit_cast<std::uint64_t>(d));
    EXPECT_EQ(std::bit_cast<std::uint64_t>(ByteOrder::HostToNetwork(d)),
              __builtin_bswap64(std::bit_cast<std::uint64_t>(d)));
  }
}

}  // namespace
}  // namespace shell
