/*
 * Makes the tree menu's node, menu and item types available to Lua scripts. The small functions at
 * the top adapt what is not bound directly: plain fields, optional arguments and the two forms of
 * removing a child. BindTreeMenuLua then registers the three types in one module. A script usually
 * calls BuildNodes and BuildItems, sets click functions on the new items, and finishes with
 * CollapseAll or Layout. Click functions are stored on the items, so they have to be set again
 * after each BuildItems.
 */
#include <optional>
#include <variant>

#include "host/kits/kits_lua.h"
#include "host/luakit/luakit.h"
#include "src/ui/widgets/lua_tree_menu.h"
#include "src/ui/widgets/lua_tree_menu_item.h"
#include "src/ui/widgets/tree_menu_doc.h"
#include "src/ui/widgets/widgets_lua.h"

namespace shell {

namespace {
using Menu = LuaTreeMenu;
using Item = LuaTreeMenuItem;
std::shared_ptr<TreeMenuNode> NewNode() { return std::make_shared<TreeMenuNode>(); }
// parentId and id are neighbouring ints, so swapping them compiles and runs without complaint.
// Arguments "Swords", 1, 4 make node 4 under node 1; swapped, they would make node 1 under node 4.
// The order must match the TreeMenuNode constructor and the help text of New.
std::shared_ptr<TreeMenuNode> NewNode5(std::string text, int parentId, int id, bool flag, std::string extra) {
  return std::make_shared<TreeMenuNode>(std::move(text), parentId, id, flag, std::move(extra));
}
// An omitted or nil argument means true, so a script's plain Collapse() also moves the rows below.
// A script closing many items can pass false for each and call the menu's Layout once.
void Collapse(Item& i, std::optional<bool> relayout) { i.Collapse(relayout.value_or(true)); }
// Opens just this item. Unlike Toggle it does not close the siblings, so several branches can be
// open at once after it.
void Expand(Item& i, std::optional<bool> relayout) { i.Expand(relayout.value_or(true)); }
int GetLevel(const Item& i) { return i.level; }
// Changes this item alone: its children keep their levels, and the new indent appears at the next
// Layout. With the default indent, level 2 puts the item at x 50 and can widen the content to 280.
void SetLevel(Item& i, int level) { i.level = level; }
Item* GetParentItem(const Item& i) { return i.parentItem.get(); }
// Sets the reference and nothing else. The parent's children list, the level and the node's
// parentId stay as they were, and it is parentId that Toggle and GetRootId follow. Moving an item
// to another parent therefore takes changes to those as well.
void SetParentItem(Item& i, Item* p) { i.parentItem = p; }
// The child loses its place under this item but keeps its object, its parentItem and its entry in
// the menu's items, so it is still laid out on its own while it is active.
void RemoveChildItem(Item& i, Item* child) { i.RemoveChild(child); }
// Indexes count from 0 here, not from 1 as in Lua arrays: with three children, 0 to 2 remove one,
// and -1 or 3 do nothing.
void RemoveChildIndex(Item& i, int index) { i.RemoveChildAt(index); }
Menu* GetMenu(const Item& i) { return i.menu.get(); }
// With nil the item still opens and closes and can call its click function, but closes no
// siblings, starts no layout and changes no backgrounds.
void SetMenu(Item& i, Menu* m) { i.menu = m; }
}  // namespace

void BindTreeMenuLua(lua_State* L, const char* moduleName) {
  luakit::Module m(L, moduleName);
  // An item shares its node with the menu's nodes list, so edits made here are seen by both. They
  // take effect unevenly: parentId is read afresh by Toggle and GetRootId, whereas text reaches
  // the label, and id the menu's lookup index, only when BuildItems runs.
  m.Class<TreeMenuNode>("TreeMenuNode", "One entry of a tree menu: its label, id, parent id and the script's own extra text and flag.")
      .Static<&NewNode, &NewNode5>(
          "New", {"Makes a node, empty or with every value (mind the order: parentId comes before id).",
                  {"|", "text: the label", "parentId: the parent's id, -1 for a top-level node", "id: the node's id",
                   "flag: the script's flag", "extraText: the script's extra text", "-> the node"}})
      .Property<&TreeMenuNode::text>("text", "The item's label.")
      .Property<&TreeMenuNode::parentId>("parentId", "The id of the parent node; -1 for a top-level node.")
      .Property<&TreeMenuNode::id>("id", "The node's id.")
      .Property<&TreeMenuNode::flag>("flag", "A flag for the script (from the node table's `flag` key).")
      .Property<&TreeMenuNode::extraText>("extraText", "Text for the script (from the node table's `extra` key).");
  // The size properties act at two moments. BuildItems applies itemWidth and itemHeight to each
  // clone, while Layout reads them again for the row step and the content size. Raising itemHeight
  // from 35 to 50 and calling only Layout spaces the rows 52 apart but leaves the existing items
  // 35 high, so a size change needs a rebuild. New textures likewise show once a background is
  // next set. Assigning nodes directly works as well as BuildNodes, and nil entries are skipped
  // when the items are built.
  kits::lua::AddComponentShortcuts(m.Class<Menu, engine::MonoBehaviour>(
                                       "LuaTreeMenu", {"An accordion menu of nested items built from a list of node tables.", {},
                                                       widgets::kTreeMenuExample, widgets::kTreeNodeDoc}))
      .Static<&Menu::ParseNode>("ParseNode", {"Reads one node table (keys above); raises when it is not a table or a key has the wrong type.",
                                              {"node: the node table", "-> the node"}})
      .Method<&Menu::BuildNodes>("BuildNodes", {"Replaces `nodes` with the node tables of an array; raises at an element that is not a table (the nodes before it stay).",
                                                {"nodes: an array of node tables"}})
      .Method<&Menu::BuildItems>("BuildItems", "Destroys the old items and makes one from `itemTemplate` per node whose parent came before it, under `container`; raises without a template.")
      .Method<&Menu::Layout>("Layout", "Places the shown items one below the other, indented by level, and sizes the ScrollRect's content; raises when the menu's object has no ScrollRect with a content.")
      .Method<&Menu::CollapseAll>("CollapseAll", "Closes every item and lays the menu out again.")
      .Method<&Menu::CollapseAllExcept>("CollapseAllExcept", {"Closes every item but one and lays the menu out again.",
                                                              {"id: the id of the item left as it is"}})
      .Method<&Menu::CollapseSiblingsExcept>("CollapseSiblingsExcept", {"Closes the other children of a parent item (without a new layout).",
                                                                        {"id: the child left as it is", "parentId: the parent's id"}})
      .Method<&Menu::FindItemById>("FindItemById", {"The item object of a node id (the first built for it).",
                                                    {"id: the node's id", "-> the item's game object, or nil"}})
      .Method<&Menu::GetRootId>("GetRootId", {"The id of an item's top-level ancestor; raises when the id, or one on the way up, has no item.",
                                              {"id: the node's id", "-> the top-level node's id (the id itself for a top-level item)"}})
      .Method<&Menu::GetLeafItems>("GetLeafItems", {"The item objects without children, in build order.", {"-> an array of game objects"}})
      .Method<&Menu::GetRootItems>("GetRootItems", {"The top-level item objects, in build order.", {"-> an array of game objects"}})
      .Method<&Menu::SetBackground>("SetBackground", {"Gives an item's background the highlight or the normal texture.",
                                                      {"item: the item's game object", "highlighted: true for highlightTexture, false for normalTexture"}})
      .Method<&Menu::ResetBranch>("ResetBranch", {"Gives an item and all its descendants the normal background.",
                                                  {"item: the item's game object"}})
      .Method<&Menu::ResetOtherBranches>("ResetOtherBranches", {"Resets the backgrounds of every top-level branch but one.",
                                                                {"id: the top-level item left as it is"}})
      .Method<&Menu::HighlightAmongSiblings>("HighlightAmongSiblings", {"Highlights one item and gives its siblings the normal background.",
                                                                        {"id: the item to highlight", "parentId: its parent's id (-1 for top-level items)"}})
      .Method<&Menu::ClearBackgroundIfBranch>("ClearBackgroundIfBranch", {"Gives an item the normal background when it has children.",
                                                                          {"id: the item's node id"}})
      .Method<&Menu::RaiseItemEvent>("RaiseItemEvent", {"Raises itemEvent with an object.", {"object: passed to the listeners"}})
      .Property<&Menu::nodes>("nodes", "The nodes the next BuildItems makes items of.")
      .Property<&Menu::itemTemplate>("itemTemplate", "The prefab each item is made from (a LuaTreeMenuItem is added when it has none).")
      .Property<&Menu::container>("container", "The transform the items are placed under.")
      .Property<&Menu::verticalSpacing>("verticalSpacing", "Pixels between two items (2).")
      .Property<&Menu::indentPerLevel>("indentPerLevel", "Pixels each level is indented by (25).")
      .Property<&Menu::itemWidth>("itemWidth", "Each item's width in pixels (230).")
      .Property<&Menu::itemHeight>("itemHeight", "Each item's height in pixels (35).")
      .Property<&Menu::highlightTexture>("highlightTexture", "The background of a highlighted item.")
      .Property<&Menu::normalTexture>("normalTexture", "The background of an item that is not highlighted.")
      .Event<&Menu::itemEvent>("itemEvent", {"Raised by RaiseItemEvent.", {"object: the object given to RaiseItemEvent"}});
  // Select and Toggle run the same code as the buttons, so a script call also closes siblings and
  // can call the click function. Writing expanded changes the flag alone: the arrow and the
  // children's visibility stay as they were, which is the work of Expand and Collapse. Replacing
  // node changes the id the item reports, but the menu goes on finding it under the id it was
  // built with. Both RemoveChild forms share one Lua name and are told apart by the argument.
  kits::lua::AddComponentShortcuts(m.Class<Item, engine::MonoBehaviour>("LuaTreeMenuItem", "One item of a LuaTreeMenu: a button with a label, a background and an arrow."))
      .Method<&Item::SetClickFunction>("SetClickFunction", {"Sets the function a click on this item calls when it is a leaf.",
                                                            {"fn?: called as fn(node) with this item's TreeMenuNode; nil removes it"}})
      .Method<&Item::Select>("Select", "Acts as a click on the background: toggles the item, updates the backgrounds and, for a leaf, calls the click function.")
      .Method<&Item::Toggle>("Toggle", "Opens or closes the item, closing its siblings (the other top-level items for a top-level one).")
      .Method<&Collapse>("Collapse", {"Closes the item, hiding its children.", {"relayout?: lay the menu out again (nil: true)"}})
      .Method<&Expand>("Expand", {"Opens the item, showing its children.", {"relayout?: lay the menu out again (nil: true)"}})
      .Method<&GetLevel>("GetLevel", {"The item's depth.", {"-> 0 for a top-level item, 1 for its children, ..."}})
      .Method<&SetLevel>("SetLevel", {"Sets the item's depth (its indent on the next layout).", {"level: 0 for top-level"}})
      .Method<&GetParentItem>("GetParentItem", {"The item above this one.", {"-> the parent item, or nil for a top-level item"}})
      .Method<&SetParentItem>("SetParentItem", {"Sets the item above this one.", {"parent?: the parent item, nil for none"}})
      .Method<&Item::AddChild>("AddChild", {"Adds an item below this one.", {"child: the item to add"}})
      .Method<&RemoveChildItem, &RemoveChildIndex>("RemoveChild", {"Removes a child item from this one's list (the object stays).",
                                                                   {"child: the item to remove", "|", "index: its place, from 0 (out of range: nothing)"}})
      .Method<&Item::ChildCount>("ChildCount", {"The number of child items.", {"-> the count"}})
      .Method<&Item::GetChild>("GetChild", {"A child item by place.", {"index: from 0", "-> the item, or nil when out of range"}})
      .Property<&GetMenu, &SetMenu>("menu", "The menu the item belongs to.")
      .Property<&Item::expanded>("expanded", "Whether the item is open.")
      .Property<&Item::node>("node", "The node the item was made from.");
}

}  // namespace shell
