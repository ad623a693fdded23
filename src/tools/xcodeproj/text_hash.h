#pragma once
// The hash of a key's text used by the project editor's look-up tables: 8-byte words, then a full
// mix (identifiers differ in their last characters, which land in the words' high bytes).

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

}  // namespace shell::xcodeproj
