/*
 * Handles one item of the tree: clicks arrive through Toggle and Select and lead to SetOpen, which
 * turns the arrow, shows or hides the children and asks the menu for a new layout. Toggle first
 * has the menu close competing items; Select afterwards updates the backgrounds and, on a leaf,
 * calls the click function. BuildItems fills in the links to menu, node and children; without a
 * node the item counts as top-level with id 0.
 */
#include "src/ui/widgets/lua_tree_menu_item.h"

#include <algorithm>

#include "host/engine/core/game_object.h"
#include "host/engine/core/type_registry.h"
#include "host/engine/math/quaternion.h"
#include "host/engine/ui/image.h"
#include "host/engine/ui/rect_transform.h"
#include "host/engine/ui/selectable.h"
#include "host/engine/ui/text.h"
#include "src/ui/widgets/lua_tree_menu.h"
#include "src/ui/widgets/widget_names.h"

namespace shell {

ENGINE_REGISTER_COMPONENT(LuaTreeMenuItem, "LuaTreeMenuItem", engine::MonoBehaviour) {
  t.Field("expanded", &LuaTreeMenuItem::expanded)
      .Method("Select", &LuaTreeMenuItem::Select)
      .Method("Toggle", &LuaTreeMenuItem::Toggle);
}

namespace {
engine::Transform* Child(const LuaTreeMenuItem& item, const char* path) { return item.transform()->Find(path); }
}  // namespace

engine::RectTransform* LuaTreeMenuItem::Arrow() const {
  return dynamic_cast<engine::RectTransform*>(Child(*this, widgets::kTreeArrowPath));
}
engine::Image* LuaTreeMenuItem::Background() const {
  engine::Transform* t = Child(*this, widgets::kTreeBackgroundPath);
  return t ? t->gameObject()->GetComponent<engine::Image>() : nullptr;
}
engine::Text* LuaTreeMenuItem::Label() const {
  engine::Transform* t = Child(*this, widgets::kTreeLabelPath);
  return t ? t->gameObject()->GetComponent<engine::Text>() : nullptr;
}

void LuaTreeMenuItem::Start() {
  // The listeners hold a reference and test it on each click, instead of capturing a raw this that
  // could outlive the item.
  engine::Ref<LuaTreeMenuItem> self(this);
  if (engine::Transform* a = Child(*this, widgets::kTreeArrowPath))
    if (auto* button = a->gameObject()->GetComponent<engine::Button>())
      button->onClick().AddListener([self] {
        if (LuaTreeMenuItem* s = self.get()) s->Toggle();
      });
  if (engine::Transform* b = Child(*this, widgets::kTreeBackgroundPath))
    if (auto* button = b->gameObject()->GetComponent<engine::Button>())
      button->onClick().AddListener([self] {
        if (LuaTreeMenuItem* s = self.get()) s->Select();
      });
}

void LuaTreeMenuItem::SetClickFunction(luakit::LuaFunctionRef fn) {
  clickFunction = fn.valid() ? LuaSlot::Of(std::move(fn)) : nullptr;
}

// The child objects are not nested in the scene, so hiding a parent does not hide them and this
// has to recurse. A child's own expanded flag is kept, which restores its open state later.
void LuaTreeMenuItem::SetChildrenActive(LuaTreeMenuItem* item, bool active) {
  if (!item) return;
  for (const auto& c : item->children) {
    LuaTreeMenuItem* child = c.get();
    if (!child) continue;
    child->gameObject()->SetActive(active);
    if (child->expanded) SetChildrenActive(child, active);
  }
}

void LuaTreeMenuItem::SetOpen(bool open, bool relayout) {
  if (busy) return;
  busy = true;
  // Resets busy on each way out, including an exception from Layout.
  struct Clear {
    bool& b;
    ~Clear() { b = false; }
  } clear{busy};
  if (engine::RectTransform* arrow = Arrow())
    arrow->setLocalRotation(engine::Quaternion::Euler(0, 0, open ? 0.0f : 90.0f));
  // The flag and the active states must be set before the layout, which reads both to decide what
  // gets a row.
  expanded = open;
  SetChildrenActive(this, open);
  if (relayout)
    if (LuaTreeMenu* m = menu.get()) m->Layout();
}

void LuaTreeMenuItem::Expand(bool relayout) { SetOpen(true, relayout); }
void LuaTreeMenuItem::Collapse(bool relayout) { SetOpen(false, relayout); }

void LuaTreeMenuItem::Toggle() {
  LuaTreeMenu* m = menu.get();
  if (m) {
    // Neither call touches this item, since its own id is excluded, so the flip below still starts
    // from its previous state.
    if (parentId() == -1)
      m->CollapseAllExcept(id());
    else
      m->CollapseSiblingsExcept(id(), parentId());
  }
  if (busy) return;
  SetOpen(!expanded, true);
}

void LuaTreeMenuItem::Select() {
  // Held across the calls: a click function may destroy the menu or this item.
  engine::Ref<LuaTreeMenuItem> self(this);
  Toggle();
  if (!self) return;
  LuaTreeMenu* m = menu.get();
  if (m) {
    // A leaf click clears the other top-level branches, so a leaf chosen there earlier loses its
    // highlight.
    if (ChildCount() == 0) m->ResetOtherBranches(parentId() == -1 ? id() : m->GetRootId(parentId()));
    if (expanded)
      m->HighlightAmongSiblings(id(), parentId());
    else
      m->ClearBackgroundIfBranch(id());
  }
  if (ChildCount() == 0 && clickFunction && clickFunction->live()) {
    // The call goes through a local copy because the function may replace clickFunction while it
    // runs.
    LuaSlotPtr fn = clickFunction;
    fn->Call(node);
  }
}

// Only extends the list: level and parentItem are the caller's to set, as BuildItems does, and
// duplicates are not filtered.
void LuaTreeMenuItem::AddChild(LuaTreeMenuItem* child) {
  if (child) children.emplace_back(child);
}

void LuaTreeMenuItem::RemoveChild(LuaTreeMenuItem* child) {
  if (!child) return;
  auto it = std::find_if(children.begin(), children.end(), [child](const auto& c) { return c.get() == child; });
  if (it != children.end()) children.erase(it);
}

void LuaTreeMenuItem::RemoveChildAt(int index) {
  if (index < 0 || index >= ChildCount()) return;
  children.erase(children.begin() + index);
}

LuaTreeMenuItem* LuaTreeMenuItem::GetChild(int index) const {
  if (index < 0 || index >= ChildCount()) return nullptr;
  return children[static_cast<std::size_t>(index)].get();
}

}  // namespace shell
