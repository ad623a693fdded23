#pragma once
// The hashes of texts used by the project editor's look-up tables: of a key's text, 8-byte words
// then a full mix (identifiers differ in their last characters, which land in the words' high
// bytes); and quicker ones, with a compare, for the decoder's tables of texts it has read.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace shell::xcodeproj {

inline uint64_t HashText(std::string_view s) {
  uint64_t h = 0x9E3779B97F4A7C15ull ^ s.size();
  size_t i = 0;
  for (; i + 8 <= s.size(); i += 8) {
    uint64_t w;
    std::memcpy(&w, s.data() + i, 8);
    h = (h ^ w) * 0xff51afd7ed558ccdull;
    h ^= h >> 32;
  }
  for (; i < s.size(); ++i) h = (h ^ static_cast<unsigned char>(s[i])) * 0x100000001b3ull;
  h ^= h >> 33;
  h *= 0xc4ceb9fe1a85ec53ull;
  h ^= h >> 33;
  return h;
}

// Of a short text (its first and last eight characters and its size): the high bits mix best.
inline uint64_t ShortTextHash(const char* p, size_t size) {
  uint64_t a = 0, b = 0;
  if (size >= 8) {
    std::memcpy(&a, p, 8);
    std::memcpy(&b, p + size - 8, 8);
  } else if (size >= 4) {
    // Two words of four that may overlap.
    uint32_t x, y;
    std::memcpy(&x, p, 4);
    std::memcpy(&y, p + size - 4, 4);
    a = (uint64_t{y} << 32) | x;
  } else if (size) {
    a = (uint64_t{static_cast<unsigned char>(p[0])} << 16) | (uint64_t{static_cast<unsigned char>(p[size / 2])} << 8) |
        static_cast<unsigned char>(p[size - 1]);
  }
  return (a ^ (b * 0x9E3779B97F4A7C15ull) ^ size) * 0xC2B2AE3D27D4EB4Full;
}

// Of the 24 characters of an identifier, every bit mixed.
inline uint64_t IdentifierHash(const char* p) {
  uint64_t a, b, c;
  std::memcpy(&a, p, 8);
  std::memcpy(&b, p + 8, 8);
  std::memcpy(&c, p + 16, 8);
  uint64_t h = (a * 0x9E3779B97F4A7C15ull) ^ (b * 0xC2B2AE3D27D4EB4Full) ^ (c * 0x165667B19E3779F9ull);
  h ^= h >> 29;
  h *= 0xBF58476D1CE4E5B9ull;
  return h ^ (h >> 32);
}

// Whether two short runs of characters are equal (a call to memcmp costs more than this).
inline bool SameShortText(const char* a, const char* b, size_t size) {
  if (size < 8) {
    // Two words of four that may overlap, or the first, middle and last characters.
    if (size >= 4) {
      uint32_t x, y, u, v;
      std::memcpy(&x, a, 4);
      std::memcpy(&y, b, 4);
      std::memcpy(&u, a + size - 4, 4);
      std::memcpy(&v, b + size - 4, 4);
      return ((x ^ y) | (u ^ v)) == 0;
    }
    return size == 0 || (a[0] == b[0] && a[size / 2] == b[size / 2] && a[size - 1] == b[size - 1]);
  }
  uint64_t x, y;
  for (size_t i = 0; i + 8 < size; i += 8) {
    std::memcpy(&x, a + i, 8);
    std::memcpy(&y, b + i, 8);
    if (x != y) return false;
  }
  std::memcpy(&x, a + size - 8, 8);
  std::memcpy(&y, b + size - 8, 8);
  return x == y;
}

// Two texts of the same characters, quickly where they share them (a text read again shares
// the characters of its first reading); else a word at a time (kinds and identifiers are short).
inline bool SameText(std::string_view a, std::string_view b) {
  return a.size() == b.size() && (a.data() == b.data() || SameShortText(a.data(), b.data(), a.size()));
}

}  // namespace shell::xcodeproj
