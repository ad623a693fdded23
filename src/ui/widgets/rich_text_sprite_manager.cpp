/*
 * Gathers the sprite quads that texts report and merges them, sheet by sheet, into one record for
 * the sheet's graphic. UpdateTextInfo converts a text's corners into the graphic's space, stores
 * them under sheet id and text id, and queues the sheet. Update works through that queue, so
 * several reports between two updates cost one merge. The mesh records are borrowed from a shared
 * recycler, so each path that drops one has to give it back.
 */
#include "src/ui/widgets/rich_text_sprite_manager.h"

#include <algorithm>

#include "host/engine/core/game_object.h"
#include "host/engine/core/type_registry.h"
#include "src/ui/widgets/inline_rich_text.h"
#include "src/ui/widgets/rich_text_transform.h"
#include "src/ui/widgets/stack_pool.h"

namespace shell {

ENGINE_REGISTER_COMPONENT(RichTextSpriteManager, "RichTextSpriteManager", engine::MonoBehaviour) {
  t.Field("verticalOffset", &RichTextSpriteManager::verticalOffset)
      .Field("graphics", &RichTextSpriteManager::graphics);
}

// Only the per-text records are given back here; a merged record is held by its graphic, which
// returns it when it is destroyed itself.
void RichTextSpriteManager::OnDestroy() {
  for (auto& [id, list] : textQuads_)
    for (TextQuads& q : list) q.info->Release();
  textQuads_.clear();
}

const RichTextSpriteGroup* RichTextSpriteManager::FindSprite(int sheetId, const std::string& name) const {
  auto sheet = sheets_.find(sheetId);
  if (sheet == sheets_.end()) return nullptr;
  auto sprite = sheet->second.find(name);
  return sprite == sheet->second.end() ? nullptr : &sprite->second;
}

// The first entry wins: a later graphic whose sheet has a known id is ignored, and so is a later
// group with a known name. Groups without frames are left out, so a sprite found in the lookup had
// at least one frame when it was copied.
void RichTextSpriteManager::BuildLookup() {
  for (const auto& ref : graphics) {
    RichTextSpriteGraphic* graphic = ref.get();
    RichTextSpriteAsset* sheet = graphic ? graphic->sheet.get() : nullptr;
    if (!sheet || sheets_.count(sheet->id)) continue;  // a listed graphic without a sheet is skipped
    // The entry is made even if no group qualifies, so HasSheet is true for a sheet without usable
    // sprites.
    auto& names = sheets_[sheet->id];
    for (const RichTextSpriteGroup& group : sheet->groups)
      if (!group.frames.empty() && !names.count(group.name)) names.emplace(group.name, group);
  }
  lookupBuilt_ = true;
}

// Searches the list at each call, so a sheet swapped on a graphic at run time is followed. The
// first match wins.
RichTextSpriteGraphic* RichTextSpriteManager::GraphicOf(int sheetId) const {
  for (const auto& ref : graphics) {
    RichTextSpriteGraphic* graphic = ref.get();
    if (graphic && graphic->sheet && graphic->sheet->id == sheetId) return graphic;
  }
  return nullptr;
}

// Queues a sheet once, however many texts report it, so that one pass does not merge it twice.
void RichTextSpriteManager::MarkDirty(int sheetId) {
  if (std::find(dirtySheets_.begin(), dirtySheets_.end(), sheetId) == dirtySheets_.end())
    dirtySheets_.push_back(sheetId);
}

// Tags replace the text's earlier quads and null removes them. An empty tag list is not a removal:
// the text keeps an empty record and still counts in TextCount. Without a graphic for the sheet,
// tags are not stored.
void RichTextSpriteManager::UpdateTextInfo(const engine::Component* text, int sheetId,
                                           const std::vector<RichTextSpriteTag*>* tags, bool visible) {
  if (!text) return;
  const int textId = text->GetInstanceID();
  if (tags) {
    if (RichTextSpriteGraphic* graphic = GraphicOf(sheetId)) {
      auto& list = textQuads_[sheetId];
      auto it = std::find_if(list.begin(), list.end(), [textId](const TextQuads& q) { return q.textId == textId; });
      if (it == list.end()) {
        list.push_back({textId, ObjectRecycler<RichTextMeshInfo>::Get()});
        it = std::prev(list.end());
      }
      RichTextMeshInfo& info = *it->info;
      // The record is reused from report to report, so it is emptied before filling; otherwise old
      // quads would pile up beneath the new ones.
      info.Clear();
      info.visible = visible;
      const engine::Transform& space = *graphic->transform();
      for (const RichTextSpriteTag* tag : *tags) {
        // The offset is added in world space, before the conversion. With an offset of 2 and an
        // unrotated graphic at world scale 0.5, the quad moves by 4 local units.
        for (const engine::Vector3& corner : tag->corners)
          info.positions->push_back(
              RichTextTransform::WorldToLocal(space, corner + engine::Vector3(0, verticalOffset, 0)));
        for (const engine::Vector2& uv : tag->uv) info.uvs->push_back(uv);
      }
    }
  } else if (auto found = textQuads_.find(sheetId); found != textQuads_.end()) {
    auto& list = found->second;
    auto it = std::find_if(list.begin(), list.end(), [textId](const TextQuads& q) { return q.textId == textId; });
    if (it != list.end()) {
      it->info->Release();
      list.erase(it);
    }
  }
  MarkDirty(sheetId);
}

void RichTextSpriteManager::RebuildDirtySheets() {
  if (dirtySheets_.empty()) return;
  for (int sheetId : dirtySheets_) {
    RichTextSpriteGraphic* graphic = GraphicOf(sheetId);
    if (!graphic) continue;
    // Counted before the branch, so a pass that only clears the graphic counts as a merge too. A
    // sheet without a graphic is not counted and leaves the queue with the others.
    ++merges_[sheetId];
    auto found = textQuads_.find(sheetId);
    if (found != textQuads_.end() && !found->second.empty()) {
      RichTextMeshInfo* merged = ObjectRecycler<RichTextMeshInfo>::Get();
      merged->visible = true;
      merged->Clear();
      // Quads follow the order in which the texts were first stored. Hidden texts are skipped but
      // stay stored, so if all are hidden the merged record is empty and nothing is drawn.
      for (const TextQuads& q : found->second) {
        if (!q.info->visible || !q.info->listsHeld) continue;
        merged->positions->insert(merged->positions->end(), q.info->positions->begin(), q.info->positions->end());
        merged->uvs->insert(merged->uvs->end(), q.info->uvs->begin(), q.info->uvs->end());
      }
      // The previous record goes back with its lists: the next merge reuses them.
      if (RichTextMeshInfo* previous = graphic->meshInfo()) ObjectRecycler<RichTextMeshInfo>::Release(previous);
      // This overwrites the graphic's pointer, so the previous record had to be given back before
      // it.
      graphic->SetMeshInfo(merged);
    } else {
      graphic->SetMeshInfo(nullptr);
    }
  }
  dirtySheets_.clear();
}

int RichTextSpriteManager::TextCount(int sheetId) const {
  auto found = textQuads_.find(sheetId);
  return found == textQuads_.end() ? 0 : static_cast<int>(found->second.size());
}

int RichTextSpriteManager::mergeCount(int sheetId) const {
  auto found = merges_.find(sheetId);
  return found == merges_.end() ? 0 : found->second;
}

// The lookup must be complete before the texts are told, since they search it for their sprites.
// Inactive children are included.
void RichTextSpriteManager::Awake() {
  if (!lookupBuilt_) BuildLookup();
  // Texts that parsed before the lookup existed find their sprites now.
  for (InlineRichText* text : gameObject()->GetComponentsInChildren<InlineRichText>(true)) text->OnSpriteLookupReady(this);
}

void RichTextSpriteManager::Update() { RebuildDirtySheets(); }

}  // namespace shell
