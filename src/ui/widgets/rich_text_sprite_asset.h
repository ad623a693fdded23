#pragma once
// A rich-text sprite sheet: a data asset holding one texture and its named sprites. Asset file:
//   {"type": "RichTextSpriteAsset", "id": 0, "texture": {"asset": "emoji.png"},
//    "groups": [{"name": "smile", "size": 24, "width": 1,
//                "frames": [{"uv": [[0, 1], [0.25, 1], [0.25, 0.75], [0, 0.75]]}]}]}
// A frame's four texture coordinates are in the corner order of a glyph quad of the text
// generator (top left, top right, bottom right, bottom left); only the first frame is shown.

#include <array>
#include <string>
#include <vector>

#include "host/engine/assets/scriptable_object.h"
#include "host/engine/assets/texture2d.h"
#include "host/engine/core/object.h"
#include "host/engine/math/vector2.h"

namespace shell {

struct RichTextSpriteFrame {
  std::array<engine::Vector2, 4> uv{};
};

struct RichTextSpriteGroup {
  std::string name;
  std::vector<RichTextSpriteFrame> frames;
  float widthFactor = 1.0f;  // the quad's width as a multiple of its size
  float size = 24.0f;        // the quad's height in the text's units
};

class RichTextSpriteAsset : public engine::ScriptableObject {
 public:
  int id = 0;
  engine::Ref<engine::Texture2D> texture;
  std::vector<RichTextSpriteGroup> groups;
  // Saved with the sheet, not read at run time (the frame rate of animated sprites).
  int frameRate = 10;
};

}  // namespace shell
