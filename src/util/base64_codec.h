#pragma once
// Base64Codec: bytes <-> Base64 text held as ASCII bytes. A process-wide singleton.

#include <array>
#include <cstdint>
#include <span>

#include "src/util/bytes.h"

namespace shell {

class Base64Codec {
 public:
  static Base64Codec& Instance();

  // Output length (n + 2) / 3 * 4, "=" padded.
  Bytes Encode(std::span<const std::uint8_t> data) const;

  // The decoded bytes. A length that is not a multiple of 4 logs an error and yields the
  // zero-filled array of the computed output length. A character outside the alphabet (any byte
  // of 128 or more included) or a "=" before the last two positions throws std::invalid_argument
  // naming its offset: such a text has no decoding, and zeros would pass for real bytes.
  Bytes Decode(std::span<const std::uint8_t> text) const;

 private:
  Base64Codec();

  std::array<std::uint8_t, 64> alphabet_{};
  std::array<std::uint8_t, 128> reverse_{};
  std::array<bool, 128> valid_{};
};

}  // namespace shell
