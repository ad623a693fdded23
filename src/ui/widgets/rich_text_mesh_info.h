#pragma once
// RichTextMeshInfo: the sprite quads of one text for one sheet, or the merged quads of a sheet
// (four positions and four texture coordinates per quad). Records and their lists come from the
// recyclers: Clear takes the lists when the record holds none and empties them; Release gives
// the lists and the record back.
//
// RichTextSpriteTag: one sprite of a text, as the text hands it to the sprite manager.

#include <array>
#include <vector>

#include "host/engine/math/vector2.h"
#include "host/engine/math/vector3.h"

namespace shell {

struct RichTextSpriteTag {
  int vertexIndex = 0;  // first vertex of the placeholder quad in the text's mesh
  int sheetId = 0;
  std::array<engine::Vector3, 4> corners{};  // world positions, from the last mesh build
  std::array<engine::Vector2, 4> uv{};       // the sprite's first frame
};

class RichTextMeshInfo {
 public:
  std::vector<engine::Vector3>* positions = nullptr;
  std::vector<engine::Vector2>* uvs = nullptr;
  bool visible = true;
  bool listsHeld = false;

  void Clear();
  void Release();
  int quadCount() const { return positions ? static_cast<int>(positions->size() / 4) : 0; }
};

}  // namespace shell
