#include <optional>
#include <variant>

#include "host/kits/kits_lua.h"
#include "host/luakit/luakit.h"
#include "src/ui/widgets/lua_tree_menu.h"
#include "src/ui/widgets/lua_tree_menu_item.h"
#include "src/ui/widgets/widgets_lua.h"

namespace shell {

namespace {
using Menu = LuaTreeMenu;
using Item = LuaTreeMenuItem;
std::shared_ptr<TreeMenuNode> NewNode() { return std::make_shared<TreeMenuNode>(); }
std::shared_ptr<TreeMenuNode> NewNode5(std::string text, int parentId, int id, bool flag, std::string extra) {
  return std::make_shared<TreeMenuNode>(std::move(text), parentId, id, flag, std::move(extra));
}
void Collapse(Item& i, std::optional<bool> relayout) { i.Collapse(relayout.value_or(true)); }
void Expand(Item& i, std::optional<bool> relayout) { i.Expand(relayout.value_or(true)); }
int GetLevel(const Item& i) { return i.level; }
void SetLevel(Item& i, int level) { i.level = level; }
Item* GetParentItem(const Item& i) { return i.parentItem.get(); }
void SetParentItem(Item& i, Item* p) { i.parentItem = p; }
void RemoveChildItem(Item& i, Item* child) { i.RemoveChild(child); }
void RemoveChildIndex(Item& i, int index) { i.RemoveChildAt(index); }
Menu* GetMenu(const Item& i) { return i.menu.get(); }
void SetMenu(Item& i, Menu* m) { i.menu = m; }
}  // namespace

void BindTreeMenuLua(lua_State* L, const char* moduleName) {
  luakit::Module m(L, moduleName);
  m.Class<TreeMenuNode>("TreeMenuNode")
      .Static<&NewNode, &NewNode5>("New")
      .Property<&TreeMenuNode::text>("text")
      .Property<&TreeMenuNode::parentId>("parentId")
      .Property<&TreeMenuNode::id>("id")
      .Property<&TreeMenuNode::flag>("flag")
      .Property<&TreeMenuNode::extraText>("extraText");
  kits::lua::AddComponentShortcuts(m.Class<Menu, engine::MonoBehaviour>("LuaTreeMenu"))
      .Static<&Menu::ParseNode>("ParseNode")
      .Method<&Menu::BuildNodes>("BuildNodes")
      .Method<&Menu::BuildItems>("BuildItems")
      .Method<&Menu::Layout>("Layout")
      .Method<&Menu::CollapseAll>("CollapseAll")
      .Method<&Menu::CollapseAllExcept>("CollapseAllExcept")
      .Method<&Menu::CollapseSiblingsExcept>("CollapseSiblingsExcept")
      .Method<&Menu::FindItemById>("FindItemById")
      .Method<&Menu::GetRootId>("GetRootId")
      .Method<&Menu::GetLeafItems>("GetLeafItems")
      .Method<&Menu::GetRootItems>("GetRootItems")
      .Method<&Menu::SetBackground>("SetBackground")
      .Method<&Menu::ResetBranch>("ResetBranch")
      .Method<&Menu::ResetOtherBranches>("ResetOtherBranches")
      .Method<&Menu::HighlightAmongSiblings>("HighlightAmongSiblings")
      .Method<&Menu::ClearBackgroundIfBranch>("ClearBackgroundIfBranch")
      .Method<&Menu::RaiseItemEvent>("RaiseItemEvent")
      .Property<&Menu::nodes>("nodes")
      .Property<&Menu::itemTemplate>("itemTemplate")
      .Property<&Menu::container>("container")
      .Property<&Menu::verticalSpacing>("verticalSpacing")
      .Property<&Menu::indentPerLevel>("indentPerLevel")
      .Property<&Menu::itemWidth>("itemWidth")
      .Property<&Menu::itemHeight>("itemHeight")
      .Property<&Menu::highlightTexture>("highlightTexture")
      .Property<&Menu::normalTexture>("normalTexture")
      .Event<&Menu::itemEvent>("itemEvent");
  kits::lua::AddComponentShortcuts(m.Class<Item, engine::MonoBehaviour>("LuaTreeMenuItem"))
      .Method<&Item::SetClickFunction>("SetClickFunction")
      .Method<&Item::Select>("Select")
      .Method<&Item::Toggle>("Toggle")
      .Method<&Collapse>("Collapse")
      .Method<&Expand>("Expand")
      .Method<&GetLevel>("GetLevel")
      .Method<&SetLevel>("SetLevel")
      .Method<&GetParentItem>("GetParentItem")
      .Method<&SetParentItem>("SetParentItem")
      .Method<&Item::AddChild>("AddChild")
      .Method<&RemoveChildItem, &RemoveChildIndex>("RemoveChild")
      .Method<&Item::ChildCount>("ChildCount")
      .Method<&Item::GetChild>("GetChild")
      .Property<&GetMenu, &SetMenu>("menu")
      .Property<&Item::expanded>("expanded")
      .Property<&Item::node>("node");
}

}  // namespace shell
