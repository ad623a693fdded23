/*
 * Converts bytes to padded Base64 text and back with lookup tables that the singleton's
 * constructor fills once. Encode maps 6-bit values through alphabet_, and Decode maps characters
 * back through reverse_ after valid_ has accepted them. Both handle full groups in a loop and the
 * shorter last group separately.
 */
#include "src/util/base64_codec.h"

#include <cstring>
#include <stdexcept>
#include <string>

#include "host/engine/core/log.h"
#include "src/util/names.h"

namespace shell {

Base64Codec& Base64Codec::Instance() {
  static Base64Codec instance;
  return instance;
}

// Every alphabet character must be below 128, the size of the two reverse tables. reverse_ holds 0
// both for the first alphabet character and for characters outside the alphabet, so valid_ is
// needed to tell them apart.
Base64Codec::Base64Codec() {
  const char* text = names::kBase64Alphabet;
  for (std::size_t i = 0; i < alphabet_.size(); ++i) {
    alphabet_[i] = static_cast<std::uint8_t>(text[i]);
    reverse_[alphabet_[i]] = static_cast<std::uint8_t>(i);
    valid_[alphabet_[i]] = true;
  }
}

Bytes Base64Codec::Encode(std::span<const std::uint8_t> data) const {
  const std::size_t n = data.size();
  // Rounds up to whole groups of four: 3 bytes give 4 characters and 4 bytes give 8.
  Bytes out((n + 2) / 3 * 4);
  std::size_t i = 0;
  std::size_t o = 0;
  for (; i + 3 <= n; i += 3) {
    const unsigned x = data[i], y = data[i + 1], z = data[i + 2];
    out[o++] = alphabet_[x >> 2];
    out[o++] = alphabet_[((x << 4) & 63) | (y >> 4)];
    out[o++] = alphabet_[((y << 2) & 63) | (z >> 6)];
    out[o++] = alphabet_[z & 63];
  }
  const std::size_t rest = n - i;
  if (rest == 2) {
    const unsigned x = data[i], y = data[i + 1];
    out[o++] = alphabet_[x >> 2];
    out[o++] = alphabet_[((x << 4) & 63) | (y >> 4)];
    // The mask 60 keeps the last four data bits and leaves the two unused low bits 0.
    out[o++] = alphabet_[(y << 2) & 60];
    out[o++] = static_cast<std::uint8_t>(names::kBase64Pad);
  } else if (rest == 1) {
    // One byte fills two characters: 77 gives the indices 77 >> 2 = 19 and (77 << 4) & 48 = 16,
    // followed by two pads.
    const unsigned x = data[i];
    out[o++] = alphabet_[x >> 2];
    out[o++] = alphabet_[(x << 4) & 48];
    out[o++] = static_cast<std::uint8_t>(names::kBase64Pad);
    out[o++] = static_cast<std::uint8_t>(names::kBase64Pad);
  }
  return out;
}

Bytes Base64Codec::Decode(std::span<const std::uint8_t> text) const {
  const std::size_t len = text.size();
  const auto pad = static_cast<std::uint8_t>(names::kBase64Pad);
  std::size_t padCount = 0;
  if (len > 3) {
    if (text[len - 1] == pad) ++padCount;
    if (text[len - 2] == pad) ++padCount;
  }
  Bytes out(len / 4 * 3 - padCount);
  if (len == 0) return out;

  const auto asText = [&] { return std::string(text.begin(), text.end()); };
  // Checked before the characters, so a text of bad length is logged and does not throw even if it
  // also holds bad characters.
  if (len % 4 != 0) {
    engine::Debug::LogError(std::string(names::kBase64BadLength) + asText());
    return out;
  }
  for (std::size_t i = 0; i < len; ++i) {
    const std::uint8_t c = text[i];
    if (c == pad) {
      if (i + 2 < len) throw std::invalid_argument(names::kBase64MisplacedPad + std::to_string(i));
      continue;
    }
    // The range test must come first, as valid_ has just 128 entries.
    if (c >= 128 || !valid_[c]) throw std::invalid_argument(names::kBase64BadCharacter + std::to_string(i));
  }

  // Every character is now below 128; "=" (in the last two positions) reads as 0.
  const auto value = [&](std::size_t i) -> unsigned { return reverse_[text[i]]; };
  std::size_t o = 0;
  std::size_t i = 0;
  // Subtracting padCount leaves a padded last group to the code below: with 8 characters and one
  // pad, i = 4 fails because 7 < 7 is false.
  for (; i + 3 < len - padCount; i += 4) {
    const unsigned a = value(i), b = value(i + 1), c = value(i + 2), d = value(i + 3);
    out[o++] = static_cast<std::uint8_t>((a << 2) | (b >> 4));
    out[o++] = static_cast<std::uint8_t>((b << 4) | (c >> 2));
    out[o++] = static_cast<std::uint8_t>((c << 6) | d);
  }
  // Two pads leave one byte: the indices 19 and 16 give (19 << 2) | (16 >> 4) = 77.
  if (padCount == 2) {
    out[o++] = static_cast<std::uint8_t>((value(i) << 2) | (value(i + 1) >> 4));
  } else if (padCount == 1) {
    out[o++] = static_cast<std::uint8_t>((value(i) << 2) | (value(i + 1) >> 4));
    out[o++] = static_cast<std::uint8_t>((value(i + 1) << 4) | (value(i + 2) >> 2));
  }
  return out;
}

}  // namespace shell
