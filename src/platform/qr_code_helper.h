#pragma once
// QR codes as textures (ZXing's writer, QR-code format) and textures saved as PNG files.

#include <string>
#include <vector>

#include "host/engine/assets/texture2d.h"
#include "host/engine/math/color.h"

namespace shell {

class QrCodeHelper {
 public:
  // width x height colours, row by row as the writer renders them (black modules, white space).
  // Throws std::invalid_argument for sizes that are not positive or text the writer refuses.
  static std::vector<engine::Color32> Encode(const std::string& text, int width, int height);
  // A 256 x 256 RGBA texture with the code.
  static engine::Texture2D* ToTexture(const std::string& text);
  // false when the texture is null or the file cannot be written.
  static bool SavePng(const engine::Texture2D* texture, const std::string& path);
};

}  // namespace shell
