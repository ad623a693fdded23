/*
 * Supplies the scene that tree menu tests run on. MakeTreeItemTemplate() builds the item template
 * and stands apart from the fixture, so tests on another fixture can use it too. TreeMenuFixture
 * wires the template, scroll view, content and textures into a menu but adds no nodes; a test
 * makes them with Node(), builds the items, and compares the visible result through Shown().
 */
#pragma once
// A tree menu on a scroll view under the canvas, with an item template carrying an arrow and a
// background button and a label, and two background textures.

#include <memory>
#include <string>
#include <vector>

#include "host/engine/assets/texture2d.h"
#include "host/engine/ui/scroll_rect.h"
#include "host/engine/ui/selectable.h"
#include "host/engine/ui/text.h"
#include "src/ui/widgets/lua_tree_menu.h"
#include "src/ui/widgets/lua_tree_menu_item.h"
#include "tests/src/ui/widgets/widgets_fixture.h"

namespace shell::testing {

inline engine::GameObject* MakeTreeItemTemplate() {
  auto* item = engine::GameObject::CreateTemplate("Item");
  auto* rt = item->AddComponent<engine::RectTransform>();
  rt->setAnchorMin({0, 1});
  rt->setAnchorMax({0, 1});
  rt->setPivot({0, 1});
  item->AddComponent<LuaTreeMenuItem>();
  // Makes one named child of the item. SetParent with false keeps the child's local values instead
  // of adjusting them to preserve its world position.
  auto part = [&](const char* name) {
    auto* go = engine::GameObject::CreateTemplate(name);
    auto* r = go->AddComponent<engine::RectTransform>();
    r->SetParent(rt, false);
    return r;
  };
  // Anchors at opposite corners with a zero size delta stretch the background over the whole item,
  // so it follows the item's size.
  auto* background = part("Background");
  background->setAnchorMin({0, 0});
  background->setAnchorMax({1, 1});
  background->setSizeDelta({0, 0});
  background->gameObject()->AddComponent<engine::Image>();
  background->gameObject()->AddComponent<engine::Button>();
  auto* arrow = part("Arrow");
  // Fixes a 20 x 20 arrow to the middle of the item's left edge.
  arrow->setAnchorMin({0, 0.5f});
  arrow->setAnchorMax({0, 0.5f});
  arrow->setPivot({0, 0.5f});
  arrow->setSizeDelta({20, 20});
  arrow->gameObject()->AddComponent<engine::Image>();
  arrow->gameObject()->AddComponent<engine::Button>();
  auto* label = part("Label")->gameObject()->AddComponent<engine::Text>();
  // The label takes no touches, so one that lands on the text can still reach the background
  // button.
  label->setRaycastTarget(false);
  return item;
}

class TreeMenuFixture : public WidgetsFixture {
 protected:
  void SetUp() override {
    WidgetsFixture::SetUp();
    auto* view = Rect("Menu", {300, 400});
    view->setAnchorMin({0, 1});
    view->setAnchorMax({0, 1});
    view->setPivot({0, 1});
    view->setAnchoredPosition({0, 0});
    auto* content = Rect("Content", {300, 0}, view);
    content->setAnchorMin({0, 1});
    content->setAnchorMax({0, 1});
    content->setPivot({0, 1});
    scroll = view->gameObject()->AddComponent<engine::ScrollRect>();
    scroll->setContent(content);
    menu = view->gameObject()->AddComponent<LuaTreeMenu>();
    menu->itemTemplate = MakeTreeItemTemplate();
    menu->container = content;
    menu->highlightTexture = engine::Texture2D::Create(8, 8);
    menu->normalTexture = engine::Texture2D::Create(4, 4);
    // The local variable hides the member of the same name, so `this->` is needed to store it.
    this->content = content;
  }

  // Makes a node with the flag off and no extra text, for tests that look only at the tree's
  // shape.
  static TreeMenuNodePtr Node(std::string text, int parentId, int id) {
    return std::make_shared<TreeMenuNode>(std::move(text), parentId, id, false, "");
  }
  LuaTreeMenuItem* ItemById(int id) const { return menu->FindMenuItem(id); }
  // "text@x,y" of every active item in creation order.
  std::string Shown() const {
    std::string out;
    for (const auto& go : menu->items) {
      // Skips null entries as well as inactive items, so items hidden under a closed branch do not
      // appear.
      if (!go || !go->activeSelf()) continue;
      auto* item = go->GetComponent<LuaTreeMenuItem>();
      const engine::Vector3 p = go->transform()->localPosition();
      if (!out.empty()) out += " ";
      // The casts cut coordinates toward zero: an item "A" at (0, -30.5) is written as "A@0,-30".
      out += item->node->text + "@" + std::to_string(static_cast<int>(p.x)) + "," + std::to_string(static_cast<int>(p.y));
    }
    return out;
  }

  engine::ScrollRect* scroll = nullptr;
  engine::RectTransform* content = nullptr;
  LuaTreeMenu* menu = nullptr;
};

}  // namespace shell::testing
