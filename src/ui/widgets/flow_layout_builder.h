#pragma once
// FlowLayoutBuilder: lays items out left to right in rows that wrap at the width its rect had
// when it woke, like words in a paragraph. An item is a UI object or a run of text; text runs
// are measured glyph by glyph (code points) with the font of one shared text prefab and cut into
// per-row segments, each a text object of its own, optionally underlined and clickable with a
// Lua function. Rebuild places the rows, sets the container's height to the rows' total height
// and anchors every item as fractions of the container, each item its width plus 3 units wide.
//
// A rebuild that meets a text run before the shared text prefab has loaded changes nothing: it
// logs and runs again once the prefab arrives. Items trimmed by the maximum count are destroyed.

#include <memory>
#include <string>
#include <vector>

#include "host/engine/core/behaviour.h"
#include "host/engine/core/game_object.h"
#include "host/engine/core/object.h"
#include "host/engine/math/color.h"
#include "host/engine/math/vector2.h"
#include "host/engine/math/vector3.h"
#include "host/engine/ui/font.h"
#include "host/engine/ui/rect_transform.h"
#include "src/scripting/lua_slot.h"

namespace shell {

struct FlowItem {
  enum Kind { kText = 0, kRect = 1 };

  FlowItem() = default;
  explicit FlowItem(engine::RectTransform* rect);
  explicit FlowItem(std::string text);

  int kind = kText;
  std::string text;
  bool underline = false;
  engine::Color color = engine::Color::white();
  int fontSize = 14;
  engine::Ref<engine::RectTransform> object;
  engine::Vector2 size;
  LuaSlotPtr clickFunction;
};

class FlowLayoutBuilder : public engine::MonoBehaviour {
 public:
  static constexpr float kItemGap = 3.0f;
  static constexpr float kSegmentExtraHeight = 8.0f;

  // A new root object with a RectTransform of sizeDelta (width, 0) and a wrapping builder.
  static FlowLayoutBuilder* Create(float width);
  // Asks the bundle store for the shared text prefab (nothing without a store).
  static void LoadTextPrefab();
  // Stores the shared prefab and its Text's font (what the load does; null clears them), then
  // runs the rebuilds that waited for it.
  static void SetTextPrefab(engine::GameObject* prefab);
  static engine::GameObject* TextPrefab();
  static engine::Font* TextFont();

  engine::Ref<engine::RectTransform> Container;
  float widthLimit = 0.0f;
  bool wrap = true;
  int maxItemCount = 0;
  std::string note;
  float totalHeight = 0.0f;
  std::vector<FlowItem> items;
  float widestRow = 0.0f;
  float currentRowHeight = 0.0f;
  std::vector<float> rowHeights;
  std::vector<std::vector<engine::Ref<engine::RectTransform>>> rows;
  std::vector<engine::Ref<engine::RectTransform>> currentRow;
  engine::Vector3 cursor;

  FlowLayoutBuilder();
  void Awake() override;

  void AddRect(engine::GameObject* object);
  void AddRect(engine::RectTransform* rect);
  void AddText(const std::string& text, int fontSize);
  void AddText(const std::string& text, engine::Color color, int fontSize, bool underline = false,
               LuaSlotPtr clickFunction = nullptr);
  float GetMaxWidth() const { return widestRow; }
  void Rebuild(bool alignRight);

  // Layout steps (public for the scripts' own layouts and the tests).
  void AddItem(engine::RectTransform* rect);
  void NewRow();
  void Relayout(bool alignRight);
  engine::RectTransform* BuildTextSegment(const FlowItem& item, int start, int length, float width, float height);

 private:
  // Cuts a text run into placed segments, appending them to `out` as rect items.
  void CutText(const FlowItem& item, std::vector<FlowItem>& out);
};

}  // namespace shell
