// The image decoder on downloaded avatars and bundle textures: any bytes decode or are refused
// with a reason; a decoded image is within the size bounds and has its pixels; and decoding
// allocates in proportion to the image the header declares (never more than a bounded image
// needs, however small or malformed the file), so a huge-dimension header or a PNG whose data
// inflates far beyond its image is refused before a large allocation. What decodes re-encodes
// as PNG and decodes to the same pixels.
#include <sanitizer/allocator_interface.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "host/engine/assets/image_codec.h"

using namespace engine;

namespace {

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "image codec: %s\n", what.c_str());
  std::abort();
}

// Images up to the codec's bound take a second each to decode here; the same checks run on a
// lower bound, so that the fuzzer spends its time on the files' structure.
constexpr std::int64_t kFuzzMaxPixels = std::int64_t{1} << 16;

// The largest single allocation while `watching`.
bool watching = false;
std::size_t largest = 0;
void OnMalloc(const volatile void*, std::size_t size) {
  if (watching) largest = std::max(largest, size);
}
void OnFree(const volatile void*) {}

std::uint32_t Be(const std::uint8_t* p, int n) {
  std::uint32_t v = 0;
  for (int i = 0; i < n; ++i) v = (v << 8) | p[i];
  return v;
}

// Width and height as the file's header declares them: a PNG's IHDR, a JPEG's first frame
// header; nothing for anything else.
std::optional<std::pair<std::uint64_t, std::uint64_t>> HeaderSize(const std::uint8_t* d, std::size_t n) {
  if (n >= 24 && d[0] == 0x89 && d[1] == 'P' && std::string_view(reinterpret_cast<const char*>(d + 12), 4) == "IHDR")
    return std::pair<std::uint64_t, std::uint64_t>{Be(d + 16, 4), Be(d + 20, 4)};
  if (n < 4 || d[0] != 0xFF || d[1] != 0xD8) return std::nullopt;
  for (std::size_t at = 2; at + 9 <= n;) {
    if (d[at] != 0xFF) return std::nullopt;
    const std::uint8_t marker = d[at + 1];
    if (marker == 0xFF) {
      ++at;
      continue;
    }
    if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC)
      return std::pair<std::uint64_t, std::uint64_t>{Be(d + at + 7, 2), Be(d + at + 5, 2)};
    if (marker == 0xDA || marker == 0xD9) return std::nullopt;
    at += 2 + Be(d + at + 2, 2);
  }
  return std::nullopt;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::string error;
  largest = 0;
  watching = true;
  std::optional<DecodedImage> image = image_codec::Decode(bytes, &error, kFuzzMaxPixels);
  watching = false;

  // A bounded image at 16 bits a channel, four channels, with the decoder's row padding; and,
  // when the header is readable, as much for the image it declares (plus the file itself).
  const std::size_t slack = std::size_t{1} << 20;
  const auto cap = [&](std::uint64_t w, std::uint64_t h) { return 8 * (w + 32) * (h + 32) + 4 * size + slack; };
  const std::uint64_t side = std::uint64_t(std::sqrt(double(kFuzzMaxPixels)));
  if (largest > cap(side, side)) Fail("an allocation of " + std::to_string(largest) + " bytes");
  if (const auto declared = HeaderSize(data, size); declared && largest > cap(declared->first, declared->second))
    Fail("an allocation of " + std::to_string(largest) + " bytes for an image declared " +
         std::to_string(declared->first) + " x " + std::to_string(declared->second));

  if (!image) {
    if (error.empty()) Fail("refused without a reason");
    return 0;
  }
  const std::int64_t w = image->width, h = image->height;
  if (w <= 0 || h <= 0 || w > image_codec::kMaxSide || h > image_codec::kMaxSide || w * h > kFuzzMaxPixels)
    Fail("decoded " + std::to_string(w) + " x " + std::to_string(h));
  if (image->rgba.size() != static_cast<std::size_t>(w * h * 4)) Fail("pixels missing");
  if (w * h <= 4096) {
    const std::string png = image_codec::EncodePNG(image->width, image->height, image->rgba, 4);
    if (png.empty()) Fail("a decoded image does not encode");
    const auto again = image_codec::Decode(png, &error);
    if (!again || again->width != image->width || again->height != image->height || again->rgba != image->rgba)
      Fail("PNG round trip changed the image: " + error);
  }
  return 0;
}
