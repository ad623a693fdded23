#pragma once
// LuaTreeMenuItem: the behaviour on every tree-menu item object. Its arrow button toggles it,
// its background button selects it (a leaf then calls its Lua click function with its node).

#include <memory>
#include <vector>

#include "host/engine/core/behaviour.h"
#include "host/engine/core/object.h"
#include "src/scripting/lua_slot.h"
#include "src/ui/widgets/tree_menu_node.h"

namespace engine {
class Button;
class Image;
class Text;
class RectTransform;
}  // namespace engine

namespace shell {

class LuaTreeMenu;

class LuaTreeMenuItem : public engine::MonoBehaviour {
 public:
  engine::Ref<LuaTreeMenu> menu;
  bool expanded = false;
  std::shared_ptr<TreeMenuNode> node;
  int level = 0;
  engine::Ref<LuaTreeMenuItem> parentItem;
  std::vector<engine::Ref<LuaTreeMenuItem>> children;
  bool busy = false;
  LuaSlotPtr clickFunction;

  // Wires the arrow's click to Toggle and the background's click to Select.
  void Start() override;

  void SetClickFunction(luakit::LuaFunctionRef fn);
  void Select();
  void Toggle();
  void Collapse(bool relayout);
  void Expand(bool relayout);
  void AddChild(LuaTreeMenuItem* child);
  void RemoveChild(LuaTreeMenuItem* child);
  void RemoveChildAt(int index);
  int ChildCount() const { return static_cast<int>(children.size()); }
  LuaTreeMenuItem* GetChild(int index) const;

  int id() const { return node ? node->id : 0; }
  int parentId() const { return node ? node->parentId : -1; }

  // Sets each child's object active (and, for expanded children, theirs, recursively).
  static void SetChildrenActive(LuaTreeMenuItem* item, bool active);

  engine::RectTransform* Arrow() const;
  engine::Image* Background() const;
  engine::Text* Label() const;

 private:
  void SetOpen(bool open, bool relayout);
};

}  // namespace shell
