/*
 * Holds two fixed texts for the tree menu's Lua reference, a Markdown table of the node keys and a
 * sample script that uses them. Both describe behaviour implemented elsewhere, so a change to the
 * keys or defaults has to be repeated here.
 */
#pragma once
// The node table of the tree menu as the Lua reference shows it (beside LuaTreeMenu's
// registration); the example is the script a test runs.

namespace shell::widgets {

// The key names must match the kNode...Key constants in widget_names.h. A `parentId` left out of a
// table is described as 0, whereas a default-built TreeMenuNode has -1.
inline constexpr const char* kTreeNodeDoc =
    "A node table (`BuildNodes` takes an array of them, `ParseNode` one) has these keys:\n"
    "\n"
    "| Key | Type | Meaning (when left out) |\n"
    "|---|---|---|\n"
    "| `text` | string | the item's label (`\"\"`) |\n"
    "| `id` | integer | the node's id, which `FindItemById` and `parentId` use (0) |\n"
    "| `parentId` | integer | the id of the parent node, `-1` for a top-level node (0: the node with id 0) |\n"
    "| `extra` | string | any text for the script, read back as `node.extraText` (`\"\"`) |\n"
    "| `flag` | string | any string sets `node.flag` to true (false); other types leave it false |\n"
    "\n"
    "A node gets an item only when its parent's node comes earlier in the array; a node whose parent\n"
    "is missing gets none. Top-level items close one another like an accordion; a leaf's click calls\n"
    "the function given to its item's `SetClickFunction` with the node.\n";

// Nodes are built before items, and "Weapons" stands before its children because a parent must
// come earlier in the array. "Swords" prints true for its flag since "new" is a string.
inline constexpr const char* kTreeMenuExample =
    "-- `itemPrefab`: a prefab with a LuaTreeMenuItem (a Button, a Text label, an Image background).\n"
    "local menu = engine.GameObject.Find(\"Menu\"):AddComponent(\"LuaTreeMenu\")\n"
    "menu.itemTemplate = itemPrefab\n"
    "menu.container = engine.GameObject.Find(\"Content\").transform\n"
    "menu:BuildNodes({\n"
    "  {text = \"Weapons\", id = 1, parentId = -1},\n"
    "  {text = \"Swords\", id = 10, parentId = 1, extra = \"sharp\", flag = \"new\"},\n"
    "  {text = \"Shields\", id = 11, parentId = 1},\n"
    "  {text = \"Potions\", id = 2, parentId = -1},\n"
    "})\n"
    "menu:BuildItems()\n"
    "menu:CollapseAll()\n"
    "for _, leaf in ipairs(menu:GetLeafItems()) do\n"
    "  leaf:GetComponent(\"LuaTreeMenuItem\"):SetClickFunction(function(node)\n"
    "    print(node.text, node.id, node.extraText, node.flag)  -- Swords 10 sharp true\n"
    "  end)\n"
    "end\n";

}  // namespace shell::widgets
