#pragma once
// RichTextSpriteGraphic: draws the merged sprite quads of one sheet with the sheet's texture,
// tinted by the graphic's colour. The sprite manager hands it a new merged record at each rebuild
// of the sheet.

#include <array>

#include "host/engine/core/object.h"
#include "host/engine/ui/graphic.h"
#include "src/ui/widgets/rich_text_mesh_info.h"
#include "src/ui/widgets/rich_text_sprite_asset.h"

namespace shell {

class RichTextSpriteGraphic : public engine::MaskableGraphic {
 public:
  engine::Ref<RichTextSpriteAsset> sheet;

  // A record replaces the current one; none clears the current one (which stays). Marks the
  // whole graphic dirty.
  void SetMeshInfo(RichTextMeshInfo* info);
  RichTextMeshInfo* meshInfo() const { return meshInfo_; }

  engine::Texture2D* mainTexture() const override;
  void OnDestroy() override;

 protected:
  void OnPopulateMesh(engine::VertexHelper& vh) override;

 private:
  std::array<engine::UIVertex, 4> quad_{};
  RichTextMeshInfo* meshInfo_ = nullptr;
};

}  // namespace shell
