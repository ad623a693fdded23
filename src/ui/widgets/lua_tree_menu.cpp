/*
 * Turns node tables into cloned item objects, then keeps their positions and backgrounds in step
 * with which items are open. The order of use is BuildNodes, BuildItems, then CollapseAll or
 * Layout, because building leaves the clones active at the container's origin. The clones are
 * direct children of container, so the tree itself exists only in the items' children lists and
 * the nodes' parent ids, and opening, closing and recolouring walk those. One layout pass shares
 * yCursor, deepestLevel and workList between Layout, Relayout and Place, while busy turns away a
 * nested pass.
 */
#include "src/ui/widgets/lua_tree_menu.h"

#include <cstdlib>
#include <stdexcept>
#include <string>

#include "host/engine/core/type_registry.h"
#include "host/engine/ui/image.h"
#include "host/engine/ui/rect_transform.h"
#include "host/engine/ui/scroll_rect.h"
#include "host/engine/ui/text.h"
#include "src/ui/widgets/lua_tree_menu_item.h"
#include "src/ui/widgets/widget_names.h"

namespace shell {

ENGINE_REGISTER_COMPONENT(LuaTreeMenu, "LuaTreeMenu", engine::MonoBehaviour) {
  t.Field("itemTemplate", &LuaTreeMenu::itemTemplate)
      .Field("container", &LuaTreeMenu::container)
      .Field("verticalSpacing", &LuaTreeMenu::verticalSpacing)
      .Field("indentPerLevel", &LuaTreeMenu::indentPerLevel)
      .Field("itemWidth", &LuaTreeMenu::itemWidth)
      .Field("itemHeight", &LuaTreeMenu::itemHeight)
      .Field("highlightTexture", &LuaTreeMenu::highlightTexture)
      .Field("normalTexture", &LuaTreeMenu::normalTexture)
      .Method("Layout", &LuaTreeMenu::Layout)
      .Method("CollapseAll", &LuaTreeMenu::CollapseAll);
}

namespace {
// Clearing in the destructor covers the exception at the end of Layout too; a flag left set would
// make later layouts return at once.
struct BusyGuard {
  explicit BusyGuard(bool& b) : flag(b) { flag = true; }
  ~BusyGuard() { flag = false; }
  bool& flag;
};
// Takes null, so callers can hand over what a reference yields without checking it first.
LuaTreeMenuItem* ItemOf(engine::GameObject* go) { return go ? go->GetComponent<LuaTreeMenuItem>() : nullptr; }
}  // namespace

void LuaTreeMenu::Start() {
  // Raising the event always finds a handler.
  itemEvent.AddListener([](engine::GameObject*) {});
}

TreeMenuNodePtr LuaTreeMenu::ParseNode(const luakit::LuaTableRef& table) {
  if (!table.valid()) throw std::invalid_argument("LuaTreeMenu.ParseNode: a node must be a table");
  auto node = std::make_shared<TreeMenuNode>();
  node->text = table.RawGet<std::string>(widgets::kNodeTextKey);
  node->parentId = table.RawGet<int>(widgets::kNodeParentKey);
  node->id = table.RawGet<int>(widgets::kNodeIdKey);
  // Unlike the three keys above, the optional ones are read as plain values and tested by type: a
  // missing or non-string extra becomes empty text instead of an error.
  const luakit::LuaValue extra = table.Get<luakit::LuaValue>(widgets::kNodeExtraKey);
  node->extraText = extra.type() == luakit::LuaValue::Type::String ? extra.asString() : std::string();
  node->flag = table.Get<luakit::LuaValue>(widgets::kNodeFlagKey).type() == luakit::LuaValue::Type::String;
  return node;
}

void LuaTreeMenu::BuildNodes(const luakit::LuaTableRef& table) {
  nodes.clear();
  const std::size_t n = table.Length();
  // Lua arrays start at 1, so i also serves as the element number in the error. A nil hole within
  // the length fails the type check like any other non-table.
  for (std::size_t i = 1; i <= n; ++i) {
    const luakit::LuaValue v = table.RawGet<luakit::LuaValue>(static_cast<int>(i));
    if (v.type() != luakit::LuaValue::Type::Table)
      throw std::invalid_argument("LuaTreeMenu.BuildNodes: element " + std::to_string(i) + " is not a table");
    nodes.push_back(ParseNode(v.table()));
  }
}

void LuaTreeMenu::BuildItems() {
  for (auto& item : items)
    if (item) engine::Object::Destroy(item.get());
  items.clear();
  byId_.clear();
  // Checked after the old items are gone, so a missing template leaves the menu empty and not with
  // stale items.
  if (!itemTemplate) throw engine::MissingReferenceError(ToString() + ": no item template");
  for (const TreeMenuNodePtr& node : nodes) {
    if (!node) continue;
    LuaTreeMenuItem* parent = nullptr;
    // byId_ holds just the nodes handled so far. With nodes 1 (parent -1), 3 (parent 2) and 2
    // (parent 1) in that order, node 3 finds no item 2 yet and gets no item, while 1 and 2 do.
    if (node->parentId != -1) {
      parent = FindMenuItem(node->parentId);
      if (!parent) continue;  // the parent must come first
    }
    engine::GameObject* clone = engine::GameObject::Instantiate(itemTemplate.get());
    LuaTreeMenuItem* item = ItemOf(clone);
    if (!item) item = clone->AddComponent<LuaTreeMenuItem>();
    if (parent) {
      item->level = parent->level + 1;
      item->parentItem = parent;
      parent->AddChild(item);
    } else {
      item->level = 0;
      item->parentItem = nullptr;
    }
    clone->setName(widgets::kTreeItemName);
    if (engine::Text* label = item->Label()) label->setText(node->text);
    engine::Transform* t = clone->transform();
    t->SetParent(container.get(), true);
    // Set after the reparenting, so the clone starts from the container's origin, unscaled and
    // unrotated, whatever the move did to its local values.
    t->setLocalPosition({0, 0, 0});
    t->setLocalScale({1, 1, 1});
    t->setLocalRotation(engine::Quaternion::identity());
    if (auto* rt = dynamic_cast<engine::RectTransform*>(t))
      rt->setSizeDelta({static_cast<float>(itemWidth), static_cast<float>(itemHeight)});
    // Both links are in place before the clone is activated; id() and parentId() read the node.
    item->menu = this;
    item->node = node;
    clone->SetActive(true);
    items.emplace_back(clone);
    byId_.emplace(node->id, item);  // the first of equal ids stays
  }
}

// The cursor runs downwards from 0. With the default height 35 and spacing 2, three items land at
// y 0, -37 and -74 and leave the cursor at -111; a level 2 item gets x 50.
void LuaTreeMenu::Place(LuaTreeMenuItem* item) {
  item->transform()->setLocalPosition(
      {static_cast<float>(indentPerLevel * item->level), static_cast<float>(yCursor), 0});
  yCursor -= itemHeight + verticalSpacing;
  if (item->level > deepestLevel) deepestLevel = item->level;
}

void LuaTreeMenu::Layout() {
  if (busy) return;
  BusyGuard guard(busy);
  yCursor = 0;
  deepestLevel = 0;
  // A copy whose entries are set to null as they are placed. A child placed under its open parent
  // by Relayout is thereby skipped when the loop reaches its own place in build order.
  workList = items;
  for (std::size_t i = 0; i < workList.size(); ++i) {
    engine::GameObject* go = workList[i].get();
    // Items hidden by a closed parent are inactive and take up no row.
    if (!go || !go->activeSelf()) continue;
    LuaTreeMenuItem* item = ItemOf(go);
    if (!item) continue;
    Place(item);
    if (item->expanded) Relayout(item);
    workList[i] = nullptr;
  }
  workList.clear();
  auto* scroll = GetComponent<engine::ScrollRect>();
  engine::RectTransform* content = scroll ? scroll->content() : nullptr;
  if (!content) throw std::runtime_error("LuaTreeMenu.Layout: " + ToString() + " has no ScrollRect with a content");
  // The cursor is zero or negative here, hence the abs. Three rows reaching level 1 give 255 by
  // 111 with the defaults, including the spacing after the last row.
  content->setSizeDelta({static_cast<float>(itemWidth + indentPerLevel * deepestLevel),
                         static_cast<float>(std::abs(yCursor))});
}

// Goes depth first, so grandchildren land between a child and its next sibling. It does not test
// activeSelf, relying on SetOpen having shown the children of an open item.
void LuaTreeMenu::Relayout(LuaTreeMenuItem* item) {
  for (const auto& childRef : item->children) {
    LuaTreeMenuItem* child = childRef.get();
    if (!child) continue;
    Place(child);
    if (child->expanded) Relayout(child);
    for (auto& entry : workList)
      if (entry.get() == child->gameObject()) entry = nullptr;
  }
}

void LuaTreeMenu::CollapseAll() {
  // Collapse(false) holds back the layout, so the whole sweep costs one pass at the end.
  for (auto& go : items)
    if (LuaTreeMenuItem* item = ItemOf(go.get())) item->Collapse(false);
  Layout();
}

void LuaTreeMenu::CollapseAllExcept(int id) {
  // The test looks at the id alone, so open descendants of the kept item are closed as well.
  for (auto& go : items)
    if (LuaTreeMenuItem* item = ItemOf(go.get()); item && item->id() != id) item->Collapse(false);
  Layout();
}

// Touches direct children only. An open item below a closed sibling is hidden but stays marked
// expanded, so it shows its children again when that sibling reopens. The caller does the layout.
void LuaTreeMenu::CollapseSiblingsExcept(int id, int parentId) {
  LuaTreeMenuItem* parent = FindMenuItem(parentId);
  if (!parent) return;
  for (const auto& c : parent->children)
    if (LuaTreeMenuItem* child = c.get(); child && child->id() != id) child->Collapse(false);
}

LuaTreeMenuItem* LuaTreeMenu::FindMenuItem(int id) const {
  auto it = byId_.find(id);
  return it == byId_.end() ? nullptr : it->second.get();
}

engine::GameObject* LuaTreeMenu::FindItemById(int id) const {
  LuaTreeMenuItem* item = FindMenuItem(id);
  return item ? item->gameObject() : nullptr;
}

// Climbs by the nodes' parent ids, not by parentItem. With 5 under 2 and 2 under top-level 1,
// asking for 5 visits 2, then 1, and returns 1.
int LuaTreeMenu::GetRootId(int id) const {
  LuaTreeMenuItem* item = FindMenuItem(id);
  if (!item) throw std::out_of_range(widgets::kUnknownTreeId + std::to_string(id));
  // Bounded by the item count: ids that loop (a node that is its own ancestor) end the walk.
  for (std::size_t steps = 0; item->parentId() != -1 && steps <= items.size(); ++steps) {
    const int up = item->parentId();
    item = FindMenuItem(up);
    if (!item) throw std::out_of_range(widgets::kUnknownTreeId + std::to_string(up));
  }
  return item->id();
}

std::vector<engine::GameObject*> LuaTreeMenu::GetLeafItems() const {
  std::vector<engine::GameObject*> out;
  for (const auto& go : items)
    if (LuaTreeMenuItem* item = ItemOf(go.get()); item && item->ChildCount() == 0) out.push_back(go.get());
  return out;
}

std::vector<engine::GameObject*> LuaTreeMenu::GetRootItems() const {
  std::vector<engine::GameObject*> out;
  for (const auto& go : items)
    if (LuaTreeMenuItem* item = ItemOf(go.get()); item && item->parentId() == -1) out.push_back(go.get());
  return out;
}

engine::Sprite* LuaTreeMenu::SpriteOf(engine::Texture2D* texture) {
  if (!texture) return nullptr;
  // operator[] adds an empty slot for a new texture, so one lookup serves both the first use and
  // later ones.
  auto& slot = sprites_[texture->GetInstanceID()];
  if (!slot) {
    slot = engine::Sprite::Create(texture, engine::Rect(0, 0, static_cast<float>(texture->width()),
                                                        static_cast<float>(texture->height())),
                                  {0, 0});
  }
  return slot.get();
}

void LuaTreeMenu::SetBackground(engine::GameObject* go, bool highlighted) {
  LuaTreeMenuItem* item = ItemOf(go);
  engine::Image* background = item ? item->Background() : nullptr;
  if (!background) return;
  background->setSprite(SpriteOf(highlighted ? highlightTexture.get() : normalTexture.get()));
}

void LuaTreeMenu::ResetBranch(engine::GameObject* go) {
  LuaTreeMenuItem* item = ItemOf(go);
  if (!item) return;
  SetBackground(go, false);
  for (const auto& c : item->children)
    if (c) ResetBranch(c->gameObject());
}

void LuaTreeMenu::ResetOtherBranches(int id) {
  // GetRootItems returns only objects that have an item component, so the result of ItemOf needs
  // no null check here.
  for (engine::GameObject* go : GetRootItems())
    if (ItemOf(go)->id() != id) ResetBranch(go);
}

// Recolours the whole sibling group in one sweep, which is what removes the previous highlight. An
// id outside the group leaves the group entirely normal; an unknown parent changes nothing.
void LuaTreeMenu::HighlightAmongSiblings(int id, int parentId) {
  std::vector<engine::GameObject*> siblings;
  if (parentId == -1) {
    siblings = GetRootItems();
  } else {
    LuaTreeMenuItem* parent = FindMenuItem(parentId);
    if (!parent) return;
    for (const auto& c : parent->children)
      if (c) siblings.push_back(c->gameObject());
  }
  for (engine::GameObject* go : siblings) SetBackground(go, ItemOf(go)->id() == id);
}

// A leaf is left alone, so clicking a chosen leaf again does not remove its highlight.
void LuaTreeMenu::ClearBackgroundIfBranch(int id) {
  LuaTreeMenuItem* item = FindMenuItem(id);
  if (item && item->ChildCount() > 0) SetBackground(item->gameObject(), false);
}

void LuaTreeMenu::RaiseItemEvent(engine::GameObject* object) { itemEvent.Invoke(object); }

}  // namespace shell
