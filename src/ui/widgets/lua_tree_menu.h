#pragma once
// LuaTreeMenu: a scrolling, collapsible tree of menu items built from a Lua table of nodes. Each
// node names its parent by id (a parent must come before its children); one clone of the item
// template per node, indented by its depth, stacked top to bottom in the content of the
// ScrollRect on the menu's object. Items open and close like an accordion; the open or chosen
// item shows the highlight background. Items are indexed by id (the first of equal ids wins).

#include <memory>
#include <unordered_map>
#include <vector>

#include "host/engine/assets/sprite.h"
#include "host/engine/assets/texture2d.h"
#include "host/engine/core/behaviour.h"
#include "host/engine/core/game_object.h"
#include "host/engine/core/object.h"
#include "host/engine/core/transform.h"
#include "host/luakit/event.h"
#include "host/luakit/luakit.h"
#include "src/ui/widgets/tree_menu_node.h"

namespace shell {

class LuaTreeMenuItem;
using TreeMenuNodePtr = std::shared_ptr<TreeMenuNode>;

class LuaTreeMenu : public engine::MonoBehaviour {
 public:
  using ItemEvent = luakit::Event<engine::GameObject*>;

  std::vector<TreeMenuNodePtr> nodes;
  engine::Ref<engine::GameObject> itemTemplate;
  engine::Ref<engine::Transform> container;
  int verticalSpacing = 2;
  int indentPerLevel = 25;
  int itemWidth = 230;
  int itemHeight = 35;
  engine::Ref<engine::Texture2D> highlightTexture;
  engine::Ref<engine::Texture2D> normalTexture;
  ItemEvent itemEvent;
  std::vector<engine::Ref<engine::GameObject>> items;
  std::vector<engine::Ref<engine::GameObject>> workList;
  int yCursor = 0;
  int deepestLevel = 0;
  bool busy = false;

  void Start() override;

  // Throws luakit::LuaError / std::invalid_argument for values of the wrong type.
  static TreeMenuNodePtr ParseNode(const luakit::LuaTableRef& table);
  // An element that is not a table throws std::invalid_argument; the nodes read so far stay.
  void BuildNodes(const luakit::LuaTableRef& table);
  void BuildItems();
  // Throws std::runtime_error when the menu's object has no ScrollRect with a content (the
  // items are placed by then); the busy flag is cleared on every exit.
  void Layout();
  void CollapseAll();
  void CollapseAllExcept(int id);
  void CollapseSiblingsExcept(int id, int parentId);
  engine::GameObject* FindItemById(int id) const;
  LuaTreeMenuItem* FindMenuItem(int id) const;
  // The id of the top-level ancestor; throws std::out_of_range when the id, or a parent id on
  // the way up, has no item.
  int GetRootId(int id) const;
  std::vector<engine::GameObject*> GetLeafItems() const;
  std::vector<engine::GameObject*> GetRootItems() const;
  void SetBackground(engine::GameObject* item, bool highlighted);
  void ResetBranch(engine::GameObject* item);
  void ResetOtherBranches(int id);
  void HighlightAmongSiblings(int id, int parentId);
  void ClearBackgroundIfBranch(int id);
  void RaiseItemEvent(engine::GameObject* object);

  // Places an expanded item's children below it (and theirs, when expanded).
  void Relayout(LuaTreeMenuItem* item);

  int spriteCount() const { return static_cast<int>(sprites_.size()); }

 private:
  void Place(LuaTreeMenuItem* item);
  engine::Sprite* SpriteOf(engine::Texture2D* texture);

  std::unordered_map<int, engine::Ref<LuaTreeMenuItem>> byId_;
  // One sprite per texture, made on first use and reused.
  std::unordered_map<int, engine::Ref<engine::Sprite>> sprites_;
};

}  // namespace shell
