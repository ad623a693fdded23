/*
 * Turns a merged list of sprite corners into UI quads that share one sheet texture. SetMeshInfo
 * stores the record and marks the graphic dirty, and OnPopulateMesh later reads its positions and
 * uvs in parallel. The graphic holds the current record until it is replaced or OnDestroy gives it
 * back.
 */
#include "src/ui/widgets/rich_text_sprite_graphic.h"

#include "host/engine/core/type_registry.h"
#include "src/ui/widgets/stack_pool.h"

namespace shell {

ENGINE_REGISTER_COMPONENT(RichTextSpriteGraphic, "RichTextSpriteGraphic", engine::MaskableGraphic) {
  t.Field("sheet", &RichTextSpriteGraphic::sheet);
}

// A replaced record is not given back here: the caller must fetch it through meshInfo() and
// release it first.
void RichTextSpriteGraphic::SetMeshInfo(RichTextMeshInfo* info) {
  if (info)
    meshInfo_ = info;
  else if (meshInfo_)
    meshInfo_->Clear();
  SetAllDirty();
}

engine::Texture2D* RichTextSpriteGraphic::mainTexture() const {
  RichTextSpriteAsset* s = sheet.get();
  if (!s || !s->texture) return Graphic::mainTexture();
  return s->texture.get();
}

void RichTextSpriteGraphic::OnPopulateMesh(engine::VertexHelper& vh) {
  vh.Clear();
  if (!meshInfo_ || !meshInfo_->listsHeld) return;
  const auto& positions = *meshInfo_->positions;
  const auto& uvs = *meshInfo_->uvs;
  const engine::Color32 tint(color());
  // Every fourth vertex completes a quad, and the shorter list sets the end. With 10 positions and
  // 10 uvs, two quads are added and the last two vertices are dropped.
  for (std::size_t j = 0; j < positions.size() && j < uvs.size(); ++j) {
    std::size_t k = j % 4;
    quad_[k].position = positions[j];
    quad_[k].uv0 = uvs[j];
    quad_[k].color = tint;
    if (k == 3) vh.AddUIVertexQuad(quad_.data());
  }
}

void RichTextSpriteGraphic::OnDestroy() {
  // The merged record goes back to its recycler with the graphic.
  if (meshInfo_) {
    if (meshInfo_->listsHeld)
      meshInfo_->Release();
    else
      ObjectRecycler<RichTextMeshInfo>::Release(meshInfo_);
  }
  meshInfo_ = nullptr;
  MaskableGraphic::OnDestroy();
}

}  // namespace shell
