#pragma once
// InlineRichText: the engine's Text with inline sprites from sprite sheets and clickable links.
//
// The text that the scripts set (the raw text) is scanned for tags (rich_text_names.h). A
// resolved sprite tag becomes a quad placeholder that reserves the sprite's room in the line; the
// sprite itself is drawn by the sprite manager found among the text's parents, over the
// placeholder's corners. A link tag becomes its decorated shown text; every mesh build computes
// one box per line the link covers and draws an opaque blue underline band (0.2 font sizes high)
// along the bottom of each box. A click inside a box (minimum inclusive, maximum exclusive)
// raises the link-click event with (argument, id), for the first link in the text whose box
// holds the point.
//
// `text` reads back the raw text, so setting what was read changes nothing; `displayText` is
// what the base text draws and measures. A tag that cannot be resolved (no manager, sheet or
// sprite; a sheet part that is not a number) stays as it was written; the rest of the text's
// tags still work. Without overflow, the preferred sizes are clamped to the current size.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "host/engine/core/object.h"
#include "host/engine/math/rect.h"
#include "host/engine/ui/event_system.h"
#include "host/engine/ui/text.h"
#include "host/engine/ui/unity_event.h"
#include "src/scripting/link_click_source.h"
#include "src/ui/widgets/rich_text_mesh_info.h"

namespace shell {

class RichTextSpriteManager;

// (link argument, link id).
class RichTextLinkEvent : public engine::UnityEvent<const std::string&, int> {};

struct RichTextLink {
  int id = 0;
  int firstVertex = 0;  // 4 × the display index of the link's first visible character
  int lastVertex = 0;   // 4 × the index just past its last visible character, minus 1
  std::string argument;
  std::vector<engine::Rect> boxes;  // one per line, in the text's local space
};

class InlineRichText : public engine::Text, public engine::IPointerClickHandler, public ILinkClickSource {
 public:
  InlineRichText();
  ~InlineRichText() override;

  std::string text() const override { return raw_; }
  void setText(std::string_view value) override;
  // What the base text draws: the raw text with placeholders and link decorations.
  const std::string& displayText() const { return text_; }

  RichTextLinkEvent& onLinkClick() { return linkClick_; }
  LinkClickEvent* linkClickEvent() override { return &linkClick_; }

  float preferredWidth() const override;
  float preferredHeight() const override;
  bool IsOverflowing() const;
  static std::string StripTags(std::string_view text);
  // Text a user typed, made to show as typed: no tag of this text and none of the text
  // generator's markup forms in it (a zero-width character follows every opening).
  static std::string EscapeTags(std::string_view text);

  void OnPointerClick(engine::PointerEventData& eventData) override;

  // The records of the current display text (for the sprite manager and tests).
  const std::vector<RichTextSpriteTag*>& spriteTags() const { return spriteTags_; }
  const std::vector<RichTextLink*>& links() const { return links_; }
  const std::vector<int>& sheetIds() const { return sheetIds_; }
  RichTextSpriteManager* spriteManager() const { return spriteManager_.get(); }
  // Parses of the raw text so far.
  int parseCount() const { return parseCount_; }

  // The manager's lookup is ready: a text that has none parses again with it.
  void OnSpriteLookupReady(RichTextSpriteManager* manager);

  void OnEnable() override;
  void Start() override;
  void OnDisable() override;
  void OnDestroy() override;

 protected:
  void OnPopulateMesh(engine::VertexHelper& vh) override;

 private:
  std::string ParseTags(std::string_view raw);
  void ReleaseRecords();
  void PlaceSpriteQuads(engine::VertexHelper& vh);
  void BuildLinkBoxes(engine::VertexHelper& vh);
  void UpdateSpriteInfo(bool visible);
  void FindManager();
  void Append(std::string_view piece);
  // Notes that `slot` takes the vertex index (4 x the character index, minus `minus`) of the
  // builder's current end; ResolveMarks fills every noted slot once the text is complete.
  void Mark(int* slot, int minus);
  void ResolveMarks();

  engine::Ref<RichTextSpriteManager> spriteManager_;
  std::vector<RichTextSpriteTag*> spriteTags_;
  std::array<engine::UIVertex, 4> tempQuad_{};
  std::string builder_;
  struct PendingMark {
    std::size_t byte;
    int* slot;
    int minus;
  };
  std::vector<PendingMark> marks_;
  engine::UIVertex scratch_ = engine::UIVertex::simpleVert();
  std::vector<int> sheetIds_;
  RichTextLinkEvent linkClick_;
  std::vector<RichTextLink*> links_;
  std::string raw_;
  int parseCount_ = 0;
};

}  // namespace shell
