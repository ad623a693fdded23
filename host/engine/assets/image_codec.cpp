#include "host/engine/assets/image_codec.h"

#include <algorithm>
#include <cstring>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#include <stb_image.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace engine::image_codec {
namespace {

constexpr int kMaxSide = 16384;

void AppendBytes(void* context, void* data, int size) {
  static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
}

// Bottom-up RGBA → top-down with `channels` per pixel.
std::vector<std::uint8_t> ToFileOrder(int width, int height, const std::vector<std::uint8_t>& rgba, int channels) {
  std::vector<std::uint8_t> out(static_cast<std::size_t>(width) * height * channels);
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* src = rgba.data() + static_cast<std::size_t>(height - 1 - y) * width * 4;
    std::uint8_t* dst = out.data() + static_cast<std::size_t>(y) * width * channels;
    for (int x = 0; x < width; ++x)
      for (int c = 0; c < channels; ++c) dst[x * channels + c] = src[x * 4 + c];
  }
  return out;
}

bool ValidInput(int width, int height, const std::vector<std::uint8_t>& rgba) {
  return width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide &&
         rgba.size() >= static_cast<std::size_t>(width) * height * 4;
}

}  // namespace

std::optional<DecodedImage> Decode(std::string_view bytes, std::string* error) {
  if (bytes.empty() || bytes.size() > static_cast<std::size_t>(INT32_MAX)) {
    if (error) *error = "no image data";
    return std::nullopt;
  }
  auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
  int len = static_cast<int>(bytes.size());
  int w = 0, h = 0, n = 0;
  if (!stbi_info_from_memory(data, len, &w, &h, &n) || w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide) {
    if (error) *error = "not a PNG or JPEG image";
    return std::nullopt;
  }
  stbi_uc* pixels = stbi_load_from_memory(data, len, &w, &h, &n, 4);
  if (!pixels) {
    if (error) *error = std::string("image decode failed: ") + (stbi_failure_reason() ? stbi_failure_reason() : "bad data");
    return std::nullopt;
  }
  DecodedImage image;
  image.width = w;
  image.height = h;
  image.hasAlpha = n == 2 || n == 4;
  image.rgba.resize(static_cast<std::size_t>(w) * h * 4);
  std::size_t row = static_cast<std::size_t>(w) * 4;
  for (int y = 0; y < h; ++y) std::memcpy(image.rgba.data() + (h - 1 - y) * row, pixels + y * row, row);
  stbi_image_free(pixels);
  return image;
}

std::string EncodePNG(int width, int height, const std::vector<std::uint8_t>& rgba, int channels) {
  if (!ValidInput(width, height, rgba) || (channels != 3 && channels != 4)) return {};
  auto file = ToFileOrder(width, height, rgba, channels);
  std::string out;
  if (!stbi_write_png_to_func(AppendBytes, &out, width, height, channels, file.data(), width * channels)) return {};
  return out;
}

std::string EncodeJPG(int width, int height, const std::vector<std::uint8_t>& rgba, int quality) {
  if (!ValidInput(width, height, rgba)) return {};
  auto file = ToFileOrder(width, height, rgba, 3);
  std::string out;
  if (!stbi_write_jpg_to_func(AppendBytes, &out, width, height, 3, file.data(), std::clamp(quality, 1, 100))) return {};
  return out;
}

}  // namespace engine::image_codec
