/*
 * Builds UI test scenes in code and reads back what the recycling views show. A test usually makes
 * an item template, hands it to MakeList or MakeGrid, wires view and controls into a panel through
 * MakePanel, then runs Frames and inspects Shown, Created or errors. Controls and views hang under
 * the canvas, which exists only after SetUp, while item templates have no parent. Input, screen
 * size and logger are engine-wide state, so SetUp puts them into a known condition before the
 * scene is built.
 */
#pragma once
// A screen for the demo panels: an overlay canvas with an event system, the demo data source (10000
// records) and sprite table, the panels' controls under their object names, and list or grid views
// built in code whose item templates carry the demo item scripts. Errors logged are collected.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/engine/core/log.h"
#include "host/engine/platform/input.h"
#include "host/engine/platform/screen.h"
#include "host/engine/ui/canvas.h"
#include "host/engine/ui/event_system.h"
#include "host/engine/ui/image.h"
#include "host/engine/ui/rect_transform.h"
#include "host/engine/ui/scroll_rect.h"
#include "host/engine/ui/selectable.h"
#include "host/engine/ui/text.h"
#include "host/engine/ui/ui_types.h"
#include "src/samples/scroll/demo_data_source.h"
#include "src/samples/scroll/demo_items.h"
#include "src/samples/scroll/names.h"
#include "src/ui/scroll/recycled_grid_view.h"
#include "src/ui/scroll/recycled_list_view.h"
#include "tests/src/samples/scroll/demo_fixture.h"
#include "tests/src/ui/scroll/scroll_view_fixture.h"

namespace shell::testing {

class PanelTest : public DemoTest {
 protected:
  void SetUp() override {
    DemoTest::SetUp();
    engine::RegisterUiTypes();
    engine::Input::ResetAll();
    engine::Screen::SetSize(800, 600);
    engine::Logger::Instance().Reset();
    logId_ = CaptureErrors(errors);
    MakeTable(Names(30));
    source = engine::GameObject::Create("Data")->AddComponent<DemoDataSource>();
    canvas = AddCanvasAndEventSystem();
  }
  // The log callback writes into errors, a member of this fixture, so it has to be removed before
  // the fixture goes away; logId_ is kept for that.
  void TearDown() override {
    engine::Logger::Instance().RemoveMainThreadCallback(logId_);
    engine::Input::ResetAll();
    DemoTest::TearDown();
  }

  // With a null parent the object stays a root. asTemplate decides whether it is created as a live
  // object or as a template to be copied.
  static engine::RectTransform* Rect(const std::string& name, engine::Transform* parent, engine::Vector2 size = {100, 100},
                                     bool asTemplate = false) {
    engine::GameObject* go = asTemplate ? engine::GameObject::CreateTemplate(name) : engine::GameObject::Create(name);
    auto* rt = go->AddComponent<engine::RectTransform>();
    if (parent) rt->SetParent(parent, false);
    rt->setSizeDelta(size);
    return rt;
  }
  template <class T>
  static T* Part(const std::string& name, engine::Transform* parent) {
    // Parts belong to item templates, so they are created as templates like the root they hang
    // under, whereas Control makes live objects.
    return Rect(name, parent, {40, 40}, true)->gameObject()->AddComponent<T>();
  }

  // A control under its object name.
  template <class T>
  T* Control(std::string_view name) {
    return Rect(std::string(name), canvas, {80, 30})->gameObject()->template AddComponent<T>();
  }
  engine::InputField* Input(std::string_view name) {
    auto* input = Control<engine::InputField>(name);
    // The field gets its own Text child, so that what is typed or set has a component to appear
    // in.
    input->setTextComponent(Rect("Text", input->transform(), {80, 30})->gameObject()->AddComponent<engine::Text>());
    return input;
  }

  // --- item templates ---
  static engine::GameObject* RowTemplate(std::string_view name, float height) {
    // With anchors from 0 to 1 across, the width of 0 is added to the parent's width, so the row
    // fills its parent. Both vertical anchors sit at 0.5, so height is the row's real height.
    engine::RectTransform* rt = Rect(std::string(name), nullptr, {0, height}, true);
    rt->setAnchorMin({0, 0.5f});
    rt->setAnchorMax({1, 0.5f});
    return rt->gameObject();
  }
  // One DemoItem12 row: name and a check toggle.
  static engine::GameObject* CheckRowTemplate() {
    engine::GameObject* root = RowTemplate(demo_names::kRowPrefab, 100);
    auto* script = root->AddComponent<DemoItem12>();
    script->NameText = Part<engine::Text>("Name", root->transform());
    script->CheckToggle = Part<engine::Toggle>("Check", root->transform());
    return root;
  }
  // A cell's name text and, for the check cells, its toggle.
  template <class Cell>
  static Cell* CellOf(engine::Transform* row, int c) {
    auto* cell = Part<Cell>("Cell" + std::to_string(c), row);
    // The requires tests compile for any cell script: a script without one of these fields simply
    // gets no such part instead of a compile error.
    if constexpr (requires { cell->NameText; }) cell->NameText = Part<engine::Text>("Name", cell->transform());
    if constexpr (requires { cell->CheckToggle; })
      cell->CheckToggle = Part<engine::Toggle>("Check", cell->transform());
    return cell;
  }
  // A DemoItem01 row of three DemoItem18 check cells.
  static engine::GameObject* CheckCellRowTemplate() {
    engine::GameObject* root = RowTemplate(demo_names::kRowPrefab, 120);
    auto* row = root->AddComponent<DemoItem01>();
    // Cells are added in the order of c, so Columns[1] is the object named "Cell1".
    for (int c = 0; c < 3; ++c) row->Columns.push_back(CellOf<DemoItem18>(root->transform(), c));
    return root;
  }
  // A DemoItem15 row of three DemoItem14 cells.
  static engine::GameObject* CellRowTemplate() {
    engine::GameObject* root = RowTemplate(demo_names::kRowPrefab, 120);
    auto* row = root->AddComponent<DemoItem15>();
    for (int c = 0; c < 3; ++c) row->Cells.push_back(CellOf<DemoItem14>(root->transform(), c));
    return root;
  }
  // A DemoItem06 row of three text cells.
  static engine::GameObject* TextRowTemplate() {
    // The other row templates share the name kRowPrefab and cannot be told apart by it; this one
    // has its own, so it can stand beside one of them.
    engine::GameObject* root = RowTemplate(demo_names::kTextRowPrefab, 60);
    auto* row = root->AddComponent<DemoItem06>();
    for (int c = 0; c < 3; ++c) {
      auto* cell = Part<DemoItem07>("Cell" + std::to_string(c), root->transform());
      cell->Label = Part<engine::Text>("Label", cell->transform());
      row->Cells.push_back(cell);
    }
    return root;
  }
  template <class Cell>
  static engine::GameObject* GridCellTemplate() {
    // The cell is 100 x 100, matching the ItemSize that MakeGrid sets; change both together.
    // Unlike a row it has a fixed size and does not stretch.
    engine::GameObject* root = Rect(std::string(demo_names::kThirdPrefab), nullptr, {100, 100}, true)->gameObject();
    auto* cell = root->AddComponent<Cell>();
    cell->NameText = Part<engine::Text>("Name", root->transform());
    if constexpr (requires { cell->CheckToggle; }) cell->CheckToggle = Part<engine::Toggle>("Check", root->transform());
    return root;
  }

  // --- views: 300 x 400 at screen (100, 100) ---
  engine::RectTransform* ScrollView(const std::string& name, bool stretchContentAcross) {
    ScrollViewParts v = AddScrollView(name, canvas);
    // Rows take their width from the content, so for lists the content itself has to stretch
    // across the view. Grid cells have a fixed width and do without this.
    if (stretchContentAcross) {
      v.content->setAnchorMin({0, 0.5f});
      v.content->setAnchorMax({1, 0.5f});
    }
    return v.rect;
  }
  // Only registers the template; the number of items is left to the panel or the test that uses
  // the view. More entries can be pushed for lists with several kinds of rows.
  RecycledListView* MakeList(engine::GameObject* prefab) {
    auto* view = ScrollView("List", true)->gameObject()->AddComponent<RecycledListView>();
    auto entry = std::make_shared<ListPrefabEntry>();
    entry->Prefab = prefab;
    view->PrefabEntries.push_back(entry);
    return view;
  }
  RecycledGridView* MakeGrid(engine::GameObject* prefab) {
    auto* view = ScrollView("Grid", false)->gameObject()->AddComponent<RecycledGridView>();
    // Three cells of 100 fill the view's width of 300 exactly.
    view->FixedCount = 3;
    view->ItemSize = {100, 100};
    auto entry = std::make_shared<GridPrefabEntry>();
    entry->Prefab = prefab;
    view->PrefabEntries.push_back(entry);
    return view;
  }

  // A panel whose fields `setUp` fills before it wakes; it starts in the next frame.
  template <class Panel, class SetUpFn>
  Panel* MakePanel(SetUpFn setUp) {
    engine::GameObject* go = engine::GameObject::Create("Panel");
    // The object is inactive while the component is added, so the panel does not wake with empty
    // fields. Activating it only after setUp has run lets it find its views and controls in place.
    go->SetActive(false);
    auto* panel = go->AddComponent<Panel>();
    setUp(panel);
    go->SetActive(true);
    return panel;
  }

  // A click's effect on a button, without the pointer.
  static void Press(engine::Button* button) { button->onClick().Invoke(); }

  // Runs n frames of a sixtieth of a second. The default of two covers the frame in which a new
  // panel starts and one more after it.
  void Frames(int n = 2) { Step(1.0f / 60.0f, n); }

  // Gives the item indexes in the order the view holds them, so a test can compare the visible
  // range with one expected list.
  static std::vector<int> Shown(const RecycledListView& view) {
    std::vector<int> out;
    for (const auto& r : view.VisibleItems()) out.push_back(r->ItemIndex);
    return out;
  }
  static std::vector<int> Shown(const RecycledGridView& view) {
    std::vector<int> out;
    // Items in a group form a linked list: each owns the next through Next, and the raw pointers
    // here only borrow them. The result runs group by group, with each group's items in list
    // order.
    for (const RecycledGridItemGroup* g : view.ShownGroups())
      for (const RecycledGridItem* item = g->First(); item; item = item->Next.get()) out.push_back(item->ItemIndex);
    return out;
  }
  template <class View>
  static int Created(const View& view) {
    // Sums the items made by all pools. If the total stays the same while a test scrolls, items
    // were reused and not created anew.
    int n = 0;
    for (const auto& p : view.Pools()) n += p->CreatedCount();
    return n;
  }

  DemoDataSource* source = nullptr;
  engine::RectTransform* canvas = nullptr;
  std::vector<std::string> errors;

 private:
  int logId_ = 0;
};

}  // namespace shell::testing
