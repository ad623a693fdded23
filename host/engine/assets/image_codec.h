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

// The largest image decoded or encoded: at most kMaxSide pixels a side and kMaxPixels in all
// (64 MiB of RGBA). Decode reads the size from the file's header and refuses a larger image
// before anything in proportion to it is allocated.
inline constexpr int kMaxSide = 16384;
inline constexpr std::int64_t kMaxPixels = std::int64_t{4096} * 4096;

// PNG or JPEG bytes → pixels; nullopt when the bytes are not a decodable image or one too large
// (`error` gets why). `maxPixels` lowers the pixel bound (it never raises it).
std::optional<DecodedImage> Decode(std::string_view bytes, std::string* error = nullptr,
                                   std::int64_t maxPixels = kMaxPixels);
// channels 3 (RGB) or 4 (RGBA) of the given RGBA pixels are written. Empty on failure.
std::string EncodePNG(int width, int height, const std::vector<std::uint8_t>& rgba, int channels);
// quality 1..100 (clamped); alpha is dropped.
std::string EncodeJPG(int width, int height, const std::vector<std::uint8_t>& rgba, int quality);

}  // namespace image_codec
}  // namespace engine
