#pragma once
// RichTextSpriteManager: sits on a common parent of rich texts and draws their inline sprites,
// one graphic (one draw) per sheet for all texts. It offers the texts the lookup from sheet id and
// sprite name to the sprite, keeps each text's quads per sheet, and rebuilds the merged mesh of
// every sheet that changed at most once per frame (in its update).
//
// The lookup is built when the manager wakes; texts under it that parsed before are parsed again
// then. A text's quads of a sheet stay until the text reports it has none of that sheet (or is
// destroyed); a disabled text's quads are kept but not drawn.

#include <map>
#include <string>
#include <vector>

#include "host/engine/core/behaviour.h"
#include "host/engine/core/object.h"
#include "src/ui/widgets/rich_text_mesh_info.h"
#include "src/ui/widgets/rich_text_sprite_asset.h"
#include "src/ui/widgets/rich_text_sprite_graphic.h"

namespace shell {

class RichTextSpriteManager : public engine::MonoBehaviour {
 public:
  float verticalOffset = 0.0f;
  std::vector<engine::Ref<RichTextSpriteGraphic>> graphics;

  // The sprite of a sheet, or null (no lookup yet, no such sheet or sprite).
  const RichTextSpriteGroup* FindSprite(int sheetId, const std::string& name) const;
  bool HasSheet(int sheetId) const { return sheets_.count(sheetId) != 0; }
  bool lookupBuilt() const { return lookupBuilt_; }

  // Stores (with tags) or removes (without) one text's quads of one sheet; marks the sheet dirty.
  void UpdateTextInfo(const engine::Component* text, int sheetId, const std::vector<RichTextSpriteTag*>* tags,
                      bool visible);
  void BuildLookup();
  void RebuildDirtySheets();

  // Texts holding quads of a sheet, merges of a sheet so far, and the sheets waiting.
  int TextCount(int sheetId) const;
  int mergeCount(int sheetId) const;
  const std::vector<int>& dirtySheets() const { return dirtySheets_; }

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  struct TextQuads {
    int textId;
    RichTextMeshInfo* info;
  };
  RichTextSpriteGraphic* GraphicOf(int sheetId) const;
  void MarkDirty(int sheetId);

  std::map<int, std::map<std::string, RichTextSpriteGroup, std::less<>>> sheets_;
  std::map<int, std::vector<TextQuads>> textQuads_;
  std::vector<int> dirtySheets_;
  std::map<int, int> merges_;
  bool lookupBuilt_ = false;
};

}  // namespace shell
