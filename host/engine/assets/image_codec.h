#pragma once
// PNG and JPEG decoding and encoding (stb). Pixels are 8-bit RGBA, rows bottom to top (the
// texture convention: row 0 is the bottom of the image); the codec flips to and from the files'
// top-to-bottom order.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct DecodedImage {
  int width = 0;
  int height = 0;
  bool hasAlpha = false;               // the file carried an alpha channel
  std::vector<std::uint8_t> rgba;      // width * height * 4, bottom row first
};

namespace image_codec {

// PNG or JPEG bytes → pixels; nullopt when the bytes are not a decodable image (`error` gets why).
std::optional<DecodedImage> Decode(std::string_view bytes, std::string* error = nullptr);
// channels 3 (RGB) or 4 (RGBA) of the given RGBA pixels are written. Empty on failure.
std::string EncodePNG(int width, int height, const std::vector<std::uint8_t>& rgba, int channels);
// quality 1..100 (clamped); alpha is dropped.
std::string EncodeJPG(int width, int height, const std::vector<std::uint8_t>& rgba, int quality);

}  // namespace image_codec
}  // namespace engine
