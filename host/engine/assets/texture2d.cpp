/*
 * Keeps an image as a row-by-row array of colours and moves pixels between it, encoded image bytes
 * and the screen buffer. The array must hold width_ * height_ elements, so LoadImage and Resize
 * change size, format and array together. SetPixel and SetPixels32 pass colours through Stored,
 * which fits them to the format before they are kept. GetPixels32 and the encoders return nothing
 * once readable_ is false.
 */
#include "host/engine/assets/texture2d.h"

#include <algorithm>
#include <cmath>

#include "host/engine/assets/image_codec.h"
#include "host/engine/core/log.h"
#include "host/engine/platform/screen_buffer.h"

namespace engine {
namespace {

constexpr int kMaxSide = 16384;

// Channels the format lacks are forced to 255: (10, 20, 30, 40) is kept as (10, 20, 30, 255) in
// RGB24 and as (255, 255, 255, 40) in Alpha8.
Color32 Stored(Color32 c, TextureFormat format) {
  if (format == TextureFormat::RGB24) c.a = 255;
  if (format == TextureFormat::Alpha8) c.r = c.g = c.b = 255;
  return c;
}

}  // namespace

// Clamping keeps a negative side from turning into a huge element count; a zero side gives an
// empty pixel array.
Texture2D::Texture2D(int width, int height, TextureFormat format, bool mipChain)
    : Asset("Texture2D"), width_(std::clamp(width, 0, kMaxSide)), height_(std::clamp(height, 0, kMaxSide)),
      format_(format), mipChain_(mipChain) {
  setName("");
  pixels_.assign(static_cast<std::size_t>(width_) * height_, Stored(Color32(0, 0, 0, 0), format_));
}

// A bad size is logged, but creation goes on with clamped sides: 20000x10 becomes 16384x10, and
// 0x10 has no pixels.
Texture2D* Texture2D::Create(int width, int height, TextureFormat format, bool mipChain) {
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide)
    Debug::LogError("Texture2D: invalid size " + std::to_string(width) + "x" + std::to_string(height));
  return AssetStore::Adopt(std::unique_ptr<Texture2D>(new Texture2D(width, height, format, mipChain)));
}

Texture2D* Texture2D::FromImage(std::string name, const std::string& bytes, bool mipChain) {
  std::string error;
  // This first decode supplies the error text and stops bad bytes before an asset is created.
  // LoadImage decodes again and replaces the 1x1 placeholder's size and pixels.
  auto image = image_codec::Decode(bytes, &error);
  if (!image) {
    Debug::LogError("Texture2D " + Quoted(name) + ": " + error);
    return nullptr;
  }
  auto* t = Create(1, 1, TextureFormat::RGBA32, mipChain);
  t->setName(std::move(name));
  t->LoadImage(bytes);
  return t;
}

Texture2D* Texture2D::whiteTexture() {
  static Ref<Texture2D> white;
  // Tested on each call, so a reference that has become empty leads to a new texture.
  if (!white) {
    auto* t = Create(4, 4, TextureFormat::RGBA32, false);
    t->setName("UnityWhite");
    // SetPixels32 accepts only an exact count, here 4 * 4 = 16.
    t->SetPixels32(std::vector<Color32>(16, Color32(255, 255, 255, 255)));
    t->Apply();
    white = t;
  }
  return white.get();
}

int Texture2D::mipmapCount() const {
  if (!mipChain_) return 1;
  // Halves the longer side, rounding down, until it reaches 1: 256x64 gives 9 levels, and a side
  // of 5 goes 5, 2, 1 and gives 3.
  int side = std::max(width_, height_), n = 1;
  while (side > 1) {
    side /= 2;
    ++n;
  }
  return n;
}

std::vector<Color32> Texture2D::GetPixels32() const {
  if (!readable_) {
    Debug::LogError("Texture " + Quoted(name()) + " is not readable");
    return {};
  }
  return pixels_;
}

void Texture2D::SetPixels32(const std::vector<Color32>& colors) {
  if (colors.size() != pixels_.size()) {
    Debug::LogError("SetPixels32: expected " + std::to_string(pixels_.size()) + " colors, got " +
                    std::to_string(colors.size()));
    return;
  }
  for (std::size_t i = 0; i < colors.size(); ++i) pixels_[i] = Stored(colors[i], format_);
}

Color32 Texture2D::GetPixel(int x, int y) const {
  // Must come before the clamps: with a zero side the upper bound would be -1, below the lower
  // one, which std::clamp does not allow.
  if (pixels_.empty()) return {};
  x = std::clamp(x, 0, width_ - 1);
  y = std::clamp(y, 0, height_ - 1);
  return pixels_[static_cast<std::size_t>(y) * width_ + x];
}

void Texture2D::SetPixel(int x, int y, Color32 color) {
  // Writes outside the image are dropped, whereas GetPixel reads the nearest edge pixel.
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  pixels_[static_cast<std::size_t>(y) * width_ + x] = Stored(color, format_);
}

void Texture2D::ReadPixels(const Rect& source, int destX, int destY, bool) {
  // lround takes halves away from zero, so an x of 2.5 starts at column 3.
  int sx = static_cast<int>(std::lround(source.x)), sy = static_cast<int>(std::lround(source.y));
  int w = static_cast<int>(std::lround(source.width)), h = static_cast<int>(std::lround(source.height));
  bool clipped = false;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      int px = sx + x, py = sy + y, tx = destX + x, ty = destY + y;
      // Source and destination are tested pixel by pixel, so the overlapping part is still copied.
      // With width_ 8, destX 6 and w 4, columns 6 and 7 are written and the other two are skipped.
      // The flag reduces the report to one log entry per call.
      if (px < 0 || py < 0 || px >= ScreenBuffer::width() || py >= ScreenBuffer::height() || tx < 0 || ty < 0 ||
          tx >= width_ || ty >= height_) {
        clipped = true;
        continue;
      }
      SetPixel(tx, ty, ScreenBuffer::GetPixel(px, py));
    }
  if (clipped) Debug::LogError("ReadPixels: trying to read pixels out of bounds");
}

void Texture2D::Apply(bool, bool makeNoLongerReadable) {
  ++applyCount_;
  // Apply can only clear the flag; a later successful LoadImage sets it anew from its own
  // argument.
  if (makeNoLongerReadable) readable_ = false;
}

bool Texture2D::LoadImage(const std::string& bytes, bool markNonReadable) {
  auto image = image_codec::Decode(bytes);
  // Nothing has been assigned yet, which is what leaves the texture unchanged on failure.
  if (!image) return false;
  width_ = image->width;
  height_ = image->height;
  format_ = image->hasAlpha ? TextureFormat::RGBA32 : TextureFormat::RGB24;
  // Old pixels that survive the resize are all overwritten by the loop, where pixel i takes bytes
  // 4i to 4i + 3.
  pixels_.resize(static_cast<std::size_t>(width_) * height_);
  for (std::size_t i = 0; i < pixels_.size(); ++i)
    pixels_[i] = Color32(image->rgba[i * 4], image->rgba[i * 4 + 1], image->rgba[i * 4 + 2], image->rgba[i * 4 + 3]);
  readable_ = !markNonReadable;
  ++applyCount_;
  return true;
}

// Gives four bytes per pixel whatever the format, so pixel 2 starts at byte 8; EncodeToPNG passes
// the channel count separately.
std::vector<std::uint8_t> Texture2D::Rgba() const {
  std::vector<std::uint8_t> out(pixels_.size() * 4);
  for (std::size_t i = 0; i < pixels_.size(); ++i) {
    out[i * 4] = pixels_[i].r;
    out[i * 4 + 1] = pixels_[i].g;
    out[i * 4 + 2] = pixels_[i].b;
    out[i * 4 + 3] = pixels_[i].a;
  }
  return out;
}

std::string Texture2D::EncodeToPNG() const {
  if (!readable_ || pixels_.empty()) return {};
  return image_codec::EncodePNG(width_, height_, Rgba(), format_ == TextureFormat::RGB24 ? 3 : 4);
}

std::string Texture2D::EncodeToJPG(int quality) const {
  if (!readable_ || pixels_.empty()) return {};
  return image_codec::EncodeJPG(width_, height_, Rgba(), quality);
}

bool Texture2D::Resize(int width, int height, TextureFormat format, bool mipChain) {
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return false;
  width_ = width;
  height_ = height;
  format_ = format;
  mipChain_ = mipChain;
  // The old image is discarded, not scaled, and each pixel gets the format's blank colour.
  // readable_ and applyCount_ stay as they were.
  pixels_.assign(static_cast<std::size_t>(width_) * height_, Stored(Color32(0, 0, 0, 0), format_));
  return true;
}

}  // namespace engine
