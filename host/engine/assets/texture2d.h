#pragma once
// Texture2D: a CPU-side image (no GPU here). Pixels are kept as Color32, rows bottom to top;
// the format decides which channels an encoder writes and whether alpha is kept.

#include <string>
#include <vector>

#include "host/engine/assets/asset.h"
#include "host/engine/math/color.h"
#include "host/engine/math/rect.h"

namespace engine {

// The engine's numbering.
enum class TextureFormat : int { Alpha8 = 1, RGB24 = 3, RGBA32 = 4, ARGB32 = 5 };

class Texture2D final : public Asset {
 public:
  // A new texture, every pixel transparent black (opaque black for RGB24).
  static Texture2D* Create(int width, int height, TextureFormat format = TextureFormat::RGBA32, bool mipChain = true);
  // A texture decoded from PNG or JPEG bytes; null (and an error log) when they do not decode.
  static Texture2D* FromImage(std::string name, const std::string& bytes, bool mipChain = false);
  // A shared 4x4 white texture.
  static Texture2D* whiteTexture();

  int width() const { return width_; }
  int height() const { return height_; }
  TextureFormat format() const { return format_; }
  bool hasAlpha() const { return format_ != TextureFormat::RGB24; }
  int mipmapCount() const;
  bool isReadable() const { return readable_; }
  // How often Apply ran (the upload to the GPU, which is a no-op here).
  int applyCount() const { return applyCount_; }

  std::vector<Color32> GetPixels32() const;
  // Needs width*height colours (else an error log and no change). RGB24 drops alpha.
  void SetPixels32(const std::vector<Color32>& colors);
  Color32 GetPixel(int x, int y) const;  // clamped to the edges
  void SetPixel(int x, int y, Color32 color);
  // Copies the rectangle of the screen buffer to (destX, destY); parts outside either side are
  // skipped with an error log.
  void ReadPixels(const Rect& source, int destX, int destY, bool recalculateMipMaps = true);
  void Apply(bool updateMipmaps = true, bool makeNoLongerReadable = false);
  // Resizes to the image and takes its pixels (RGBA32 when it has alpha, else RGB24). false on
  // bytes that do not decode (the texture is left unchanged).
  bool LoadImage(const std::string& bytes, bool markNonReadable = false);
  // Empty when the texture is not readable.
  std::string EncodeToPNG() const;
  std::string EncodeToJPG(int quality = 75) const;
  bool Resize(int width, int height, TextureFormat format, bool mipChain);

 private:
  Texture2D(int width, int height, TextureFormat format, bool mipChain);
  std::vector<std::uint8_t> Rgba() const;
  int width_, height_;
  TextureFormat format_;
  bool mipChain_;
  bool readable_ = true;
  int applyCount_ = 0;
  std::vector<Color32> pixels_;
};

}  // namespace engine
