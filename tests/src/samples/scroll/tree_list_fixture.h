/*
 * Assembles a working tree list piece by piece and compares its visible rows with the group model
 * and the data. MakePanel is the usual way in: it creates the data, the view and the named
 * controls before the panel, so the panel's first frame finds them all. It leaves pointers to
 * these objects in the fixture's fields, which tests then use to press, type and inspect.
 * ExpectRowsMatchModel can follow any change, but it needs the panel and the data to be set.
 */
#pragma once
// A tree list built in code: the list fixture's scroll view (300 x 400) with a header template
// (40 high, a DemoItem03 with title, arrow and button) and a child template (60 high, a DemoItem04
// with five stars), a sprite table, grouped data, the controls found by name and, for the
// variable-height list, a sticky header (40 high) over the list's top edge.

#include <string>
#include <vector>

#include "host/engine/assets/scene_manager.h"
#include "host/engine/assets/sprite.h"
#include "host/engine/assets/texture2d.h"
#include "host/engine/math/random.h"
#include "host/engine/ui/selectable.h"
#include "host/engine/ui/text.h"
#include "host/engine/ui/ui_types.h"
#include "src/samples/scroll/demo_group_data.h"
#include "src/samples/scroll/demo_group_item.h"
#include "src/samples/scroll/demo_sprite_table.h"
#include "src/samples/scroll/list_view_demo_tree.h"
#include "src/samples/scroll/names.h"
#include "tests/src/samples/scroll/demo_sprites.h"
#include "tests/src/ui/scroll/list_fixture.h"

namespace shell::testing {

class TreeListTest : public ListTest {
 public:
  // The list fixture is set up first, and the tree's own needs go on top of it. The fixed seed
  // makes random draws repeat from run to run, so a test can't pass or fail by luck.
  void SetUp() override {
    ListTest::SetUp();
    engine::SceneManager::Reset();
    engine::RegisterUiTypes();
    engine::Random::InitState(7);
    MakeDemoSpriteTable(engine::Texture2D::Create(8, 8), IconNames(24));
  }
  // Undoes the setup in reverse: scene state goes first, while what the list fixture made is still
  // there.
  void TearDown() override {
    engine::SceneManager::Reset();
    ListTest::TearDown();
  }

  // The object is inactive while the component is added and its two counts are set. Activating it
  // last means that code run on activation sees the requested size and not the defaults.
  DemoGroupData* MakeData(int groups, int items) {
    engine::GameObject* go = engine::GameObject::Create("GroupData");
    go->SetActive(false);
    data = go->AddComponent<DemoGroupData>();
    data->GroupCount = groups;
    data->ItemsPerGroup = items;
    go->SetActive(true);
    return data;
  }

  // Makes one named child of a template. Passing false to SetParent keeps the local placement
  // instead of preserving a world position, so the part sits relative to its row.
  static engine::RectTransform* Part(const std::string& name, engine::RectTransform* parent) {
    auto* go = engine::GameObject::CreateTemplate(name);
    auto* rt = go->AddComponent<engine::RectTransform>();
    rt->SetParent(parent, false);
    return rt;
  }
  // The button is on the row's root object, beside the image, and not on a child, so a test can
  // click the row object itself.
  static engine::GameObject* HeaderTemplate() {
    engine::GameObject* go = Template(std::string(demo_names::kGroupHeaderPrefab), 40);
    auto* rt = go->GetComponent<engine::RectTransform>();
    go->AddComponent<engine::Image>();
    auto* header = go->AddComponent<DemoItem03>();
    header->HeaderButton = go->AddComponent<engine::Button>();
    header->TitleText = Part("Title", rt)->gameObject()->AddComponent<engine::Text>();
    header->Arrow = Part("Arrow", rt)->gameObject();
    return go;
  }
  static engine::GameObject* ChildTemplate() {
    engine::GameObject* go = Template(std::string(demo_names::kGroupChildPrefab), 60);
    auto* rt = go->GetComponent<engine::RectTransform>();
    auto* item = go->AddComponent<DemoItem04>();
    item->NameText = Part("Name", rt)->gameObject()->AddComponent<engine::Text>();
    item->NumberText = Part("Number", rt)->gameObject()->AddComponent<engine::Text>();
    item->DescriptionText = Part("Description", rt)->gameObject()->AddComponent<engine::Text>();
    item->Icon = Part("Icon", rt)->gameObject()->AddComponent<engine::Image>();
    // The position in Stars is the star's number, so Stars[2] is the third star, the index a test
    // hands to the click rule.
    for (int i = 0; i < 5; ++i)
      item->Stars.push_back(Part("Star" + std::to_string(i), rt)->gameObject()->AddComponent<engine::Image>());
    return go;
  }

  // The name is what matters here, because the panel looks its controls up by it. The size of 10
  // by 10 is arbitrary, and the returned component lets a test act on the control without
  // searching for it.
  template <class T>
  T* Control(std::string_view name) {
    engine::RectTransform* rt = Rect(std::string(name), canvasRect, {10, 10});
    return rt->gameObject()->template AddComponent<T>();
  }
  // Without withAdd the three add fields keep their null value, so tests of the plain list must
  // not use them.
  void MakeControls(bool withAdd) {
    jump = Control<engine::Button>(demo_names::kJumpButton);
    expandAll = Control<engine::Button>(demo_names::kExpandAllButton);
    collapseAll = Control<engine::Button>(demo_names::kCollapseAllButton);
    jumpGroup = Control<engine::InputField>(demo_names::kJumpInput);
    jumpChild = Control<engine::InputField>(demo_names::kJumpChildInput);
    back = Control<engine::Button>(demo_names::kBackButton);
    if (!withAdd) return;
    add = Control<engine::Button>(demo_names::kAddButton);
    addGroup = Control<engine::InputField>(demo_names::kAddInput);
    addIndex = Control<engine::InputField>(demo_names::kAddIndexInput);
  }

  // A tree list (the variable-height one with `sticky`) over `groups` groups of `items` items;
  // two frames run its start and fill the view.
  DemoTreeListPanel* MakePanel(bool sticky, int groups = 20, int items = 30) {
    MakeData(groups, items);
    MakeView(ListArrangement::TopToBottom, {Entry(HeaderTemplate()), Entry(ChildTemplate())});
    MakeControls(sticky);
    engine::GameObject* go = engine::GameObject::Create("Panel");
    // The sticky list is stored twice: as the common base in panel, and with its full type in
    // tree23 for what belongs to that list alone. For the plain list tree23 stays null.
    if (sticky) {
      auto* p = go->AddComponent<ListViewDemo23>();
      // Pinned to the viewport's top edge, its pivot on its own top edge.
      engine::RectTransform* rt = Rect("Sticky", viewport, {0, 40});
      rt->setAnchorMin({0, 1});
      rt->setAnchorMax({1, 1});
      rt->setPivot({0.5f, 1});
      rt->gameObject()->AddComponent<engine::Image>();
      auto* header = rt->gameObject()->AddComponent<DemoItem03>();
      header->HeaderButton = rt->gameObject()->AddComponent<engine::Button>();
      header->TitleText = Rect("Title", rt)->gameObject()->AddComponent<engine::Text>();
      header->Arrow = Rect("Arrow", rt)->gameObject();
      // The header gets its button, title and arrow before it is handed to the panel, so the panel
      // never meets a half-built one.
      p->StickyHeader = header;
      panel = p;
      tree23 = p;
    } else {
      panel = go->AddComponent<ListViewDemo22>();
    }
    // Set after the component is added but before a frame has run, so the panel's start already
    // has its list.
    panel->List = view;
    Step(2);
    return panel;
  }

  // Sets the text directly, without focus or key events, so the field need not be selected or
  // visible.
  void Type(engine::InputField* field, const std::string& text) { field->setText(text); }

  // Every shown row shows what the model and the data say of its row.
  void ExpectRowsMatchModel(const std::string& where = "") {
    SCOPED_TRACE(where);
    ExpectEveryObjectOnce(*view, where);
    for (const auto& ref : view->VisibleItems()) {
      RecycledListItem* item = ref.get();
      DemoGroupEntry* e = panel->Model.FindGroupByRow(item->ItemIndex);
      ASSERT_NE(e, nullptr) << "row " << item->ItemIndex;
      if (!e->IsChildRow(item->ItemIndex)) {
        auto* header = item->GetComponent<DemoItem03>();
        ASSERT_NE(header, nullptr) << "row " << item->ItemIndex << " is not a header";
        EXPECT_EQ(header->Value, e->GroupIndex);
        EXPECT_EQ(header->TitleText->text(), data->GetCollection(e->GroupIndex)->Name);
        // The arrow's turn shows the state: 270 degrees for an open group, 90 for a closed one.
        // The tolerance absorbs rounding from the conversion to angles.
        EXPECT_NEAR(header->Arrow->transform()->localEulerAngles().z, e->Expanded ? 270 : 90, 1e-3);
      } else {
        auto* child = item->GetComponent<DemoItem04>();
        ASSERT_NE(child, nullptr) << "row " << item->ItemIndex << " is not a child";
        // The model's child index is also the index into the data, so one number checks both the
        // row's own fields and the name it shows.
        const int c = e->ChildIndexOfRow(item->ItemIndex);
        EXPECT_EQ(child->GroupIndex, e->GroupIndex);
        EXPECT_EQ(child->ItemIndex, c);
        EXPECT_EQ(child->NameText->text(), data->GetItem(e->GroupIndex, c)->Name);
      }
    }
  }

  RecycledListItem* Shown(int row) { return view->FindVisibleItem(row); }
  // Gives -1 for an empty view, which can't be mistaken for row 0.
  int FirstShown() { return view->VisibleItemCount() ? view->GetVisibleItemAt(0)->ItemIndex : -1; }

  // Set by MakeData, which MakePanel calls; null before that.
  DemoGroupData* data = nullptr;
  DemoTreeListPanel* panel = nullptr;
  ListViewDemo23* tree23 = nullptr;
  engine::Button* jump = nullptr;
  engine::Button* expandAll = nullptr;
  engine::Button* collapseAll = nullptr;
  engine::InputField* jumpGroup = nullptr;
  engine::InputField* jumpChild = nullptr;
  engine::Button* back = nullptr;
  engine::Button* add = nullptr;
  engine::InputField* addGroup = nullptr;
  engine::InputField* addIndex = nullptr;
};

}  // namespace shell::testing
