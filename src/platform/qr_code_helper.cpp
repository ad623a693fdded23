/*
 * Turns text into a QR code in three steps: ZXing's module matrix, an array of colours, then a
 * texture. A separate helper writes a texture to disk as PNG.
 */
#include "src/platform/qr_code_helper.h"

#include <stdexcept>

#include <ZXing/BarcodeFormat.h>
#include <ZXing/BitMatrix.h>
#include <ZXing/CharacterSet.h>
#include <ZXing/MultiFormatWriter.h>

#include "host/engine/core/file_util.h"
#include "host/engine/core/log.h"

namespace shell {

std::vector<engine::Color32> QrCodeHelper::Encode(const std::string& text, int width, int height) {
  if (width <= 0 || height <= 0) throw std::invalid_argument("QrCodeHelper: the size must be positive");
  ZXing::BitMatrix matrix;
  try {
    matrix = ZXing::MultiFormatWriter(ZXing::BarcodeFormat::QRCode)
                 .setEncoding(ZXing::CharacterSet::UTF8)
                 .encode(text, width, height);
  } catch (const std::exception& e) {
    // Writer failures, such as text too long for a QR code, are rethrown as the same type as the
    // size check, so callers catch one exception type.
    throw std::invalid_argument(std::string("QrCodeHelper: ") + e.what());
  }
  std::vector<engine::Color32> colors(static_cast<size_t>(width) * height, engine::Color32(255, 255, 255, 255));
  // Stopping at the smaller of the asked size and the matrix keeps both reads and writes in
  // bounds; pixels beyond the matrix stay white. At width 256, pixel (3, 2) has index 2 * 256 + 3
  // = 515.
  for (int y = 0; y < height && y < matrix.height(); ++y)
    for (int x = 0; x < width && x < matrix.width(); ++x)
      if (matrix.get(x, y)) colors[static_cast<size_t>(y) * width + x] = engine::Color32(0, 0, 0, 255);
  return colors;
}

engine::Texture2D* QrCodeHelper::ToTexture(const std::string& text) {
  engine::Texture2D* texture = engine::Texture2D::Create(256, 256, engine::TextureFormat::RGBA32, false);
  texture->SetPixels32(Encode(text, texture->width(), texture->height()));
  texture->Apply();
  return texture;
}

bool QrCodeHelper::SavePng(const engine::Texture2D* texture, const std::string& path) {
  if (!texture) return false;
  std::string png = texture->EncodeToPNG();
  // An empty PNG counts as a failed encoding and is logged like a failed write; a null texture
  // returns false without a log.
  if (png.empty() || !engine::files::WriteFile(path, png)) {
    engine::Debug::LogError("QrCodeHelper: cannot write " + path);
    return false;
  }
  return true;
}

}  // namespace shell
