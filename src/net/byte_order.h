/*
 * Reverses the bytes of scalar values and decides from the host's own order whether a reversal is
 * needed. The ByteOrder methods are thin choices over ReverseBytes, which has a generic
 * byte-swapping form and specialisations for the common 16, 32 and 64-bit types. Nothing here
 * keeps state, and each conversion is its own inverse, so the same call serves before sending and
 * after receiving.
 */
#pragma once
// Byte-order conversions. HostToNetwork gives big-endian values, HostToLittleEndian
// little-endian ones; Swap always reverses. Floating-point values are converted through their
// IEEE 754 bit pattern, which passes unchanged.

#include <bit>
#include <cstdint>
#include <cstring>

namespace shell {

// The value with its bytes in reverse order (any trivially copyable scalar).
template <typename T>
inline T ReverseBytes(T value) {
  // Works on a copy of the bytes, since memcpy may read and write any trivially copyable type
  // without breaking the aliasing rules.
  unsigned char b[sizeof(T)];
  std::memcpy(b, &value, sizeof(T));
  // Swaps the ends inwards and stops at the middle: four bytes 11 22 33 44 become 44 22 33 11,
  // then 44 33 22 11. One-byte values pass through unchanged.
  for (std::size_t i = 0; i < sizeof(T) / 2; ++i) {
    const unsigned char t = b[i];
    b[i] = b[sizeof(T) - 1 - i];
    b[sizeof(T) - 1 - i] = t;
  }
  std::memcpy(&value, b, sizeof(T));
  return value;
}

template <>
inline std::uint16_t ReverseBytes(std::uint16_t v) { return __builtin_bswap16(v); }
template <>
inline std::uint32_t ReverseBytes(std::uint32_t v) { return __builtin_bswap32(v); }
template <>
inline std::uint64_t ReverseBytes(std::uint64_t v) { return __builtin_bswap64(v); }
template <>
inline std::int32_t ReverseBytes(std::int32_t v) {
  // The builtin takes an unsigned value, and the casts keep the bits: -2 is 0xFFFFFFFE, which
  // becomes 0xFEFFFFFF, or -16777217.
  return static_cast<std::int32_t>(__builtin_bswap32(static_cast<std::uint32_t>(v)));
}
template <>
inline std::int64_t ReverseBytes(std::int64_t v) {
  return static_cast<std::int64_t>(__builtin_bswap64(static_cast<std::uint64_t>(v)));
}
template <>
inline float ReverseBytes(float v) {
  // bit_cast moves the bits, where a static_cast would convert the number and turn 1.5 into 1. The
  // result is seldom a meaningful number and may be a NaN pattern until it is reversed again.
  return std::bit_cast<float>(__builtin_bswap32(std::bit_cast<std::uint32_t>(v)));
}
template <>
inline double ReverseBytes(double v) {
  return std::bit_cast<double>(__builtin_bswap64(std::bit_cast<std::uint64_t>(v)));
}

class ByteOrder {
 public:
  static bool IsLittleEndian() { return std::endian::native == std::endian::little; }

  // On a little-endian host 1 becomes 0x01000000, whose bytes in memory are 00 00 00 01; a
  // big-endian host already stores it that way.
  static std::int32_t HostToNetwork(std::int32_t v) { return IsLittleEndian() ? ReverseBytes(v) : v; }
  static std::uint32_t HostToNetwork(std::uint32_t v) { return IsLittleEndian() ? ReverseBytes(v) : v; }
  static std::uint16_t HostToNetwork(std::uint16_t v) { return IsLittleEndian() ? ReverseBytes(v) : v; }
  static std::int64_t HostToNetwork(std::int64_t v) { return IsLittleEndian() ? ReverseBytes(v) : v; }
  static double HostToNetwork(double v) { return IsLittleEndian() ? ReverseBytes(v) : v; }
  static float HostToNetwork(float v) { return IsLittleEndian() ? ReverseBytes(v) : v; }

  // This set has no std::int64_t or float form: an std::int64_t argument is ambiguous and does not
  // compile, while a float is promoted and comes back as a double.
  static std::int32_t HostToLittleEndian(std::int32_t v) { return IsLittleEndian() ? v : ReverseBytes(v); }
  static std::uint32_t HostToLittleEndian(std::uint32_t v) { return IsLittleEndian() ? v : ReverseBytes(v); }
  static std::uint16_t HostToLittleEndian(std::uint16_t v) { return IsLittleEndian() ? v : ReverseBytes(v); }
  static double HostToLittleEndian(double v) { return IsLittleEndian() ? v : ReverseBytes(v); }

  static std::int32_t Swap(std::int32_t v) { return ReverseBytes(v); }
  static std::uint32_t Swap(std::uint32_t v) { return ReverseBytes(v); }
  static std::uint16_t Swap(std::uint16_t v) { return ReverseBytes(v); }
  static std::int64_t Swap(std::int64_t v) { return ReverseBytes(v); }
  static double Swap(double v) { return ReverseBytes(v); }
};

}  // namespace shell
