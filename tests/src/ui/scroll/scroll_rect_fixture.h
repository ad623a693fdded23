#pragma once
// Shared helpers of the recycled scroll rect tests: a list built in code on an overlay canvas
// (the list's rect at screen (100, 100)), a table data source with a log of what the list asked
// and raised, and the geometry of shown cells as the layout placed them.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "host/engine/core/engine.h"
#include "host/engine/core/game_object.h"
#include "host/engine/core/type_registry.h"
#include "host/engine/ui/canvas.h"
#include "host/engine/ui/image.h"
#include "host/engine/ui/layout_element.h"
#include "host/engine/ui/rect_transform.h"
#include "host/engine/ui/scroll_rect.h"
#include "host/engine/ui/selectable.h"
#include "src/ui/scroll/recycled_scroll_rect.h"
#include "tests/host/engine/ui/ui_fixture.h"

namespace shell::testing {

inline constexpr float kDt = 1.0f / 60.0f;

// A cell that counts its refreshes.
class TestCell : public RecycledCell {
 public:
  int refreshes = 0;
  void Refresh() override { ++refreshes; }
};

inline void RegisterTestCell() {
  static const bool done = [] {
    engine::TypeRegistry::Instance().Register<TestCell, RecycledCell>("ScrollRectTestCell");
    return true;
  }();
  (void)done;
}

// Sizes from a table; cells from one prefab (or none for the data indices in `missing`).
class TableSource : public IRecycledScrollDataSource {
 public:
  std::vector<float> sizes;
  RecycledCell* prefab = nullptr;
  std::vector<int> missing;
  int sizeCalls = 0;
  std::vector<std::pair<int, int>> asked;  // (data index, cell index) of CellForIndex

  int GetCellCount(RecycledScrollRect*) override { return static_cast<int>(sizes.size()); }
  float GetCellSize(RecycledScrollRect*, int dataIndex) override {
    ++sizeCalls;
    return dataIndex >= 0 && dataIndex < static_cast<int>(sizes.size()) ? sizes[static_cast<size_t>(dataIndex)] : 0.0f;
  }
  RecycledCell* CellForIndex(RecycledScrollRect* scroller, int dataIndex, int cellIndex) override {
    asked.emplace_back(dataIndex, cellIndex);
    for (int m : missing)
      if (m == dataIndex) return nullptr;
    RecycledCell* cell = scroller->GetCell(prefab);
    cell->gameObject()->setName("Cell " + std::to_string(dataIndex));
    return cell;
  }
};

struct ListOptions {
  RecycledScrollRect::ScrollDirection direction = RecycledScrollRect::ScrollDirection::Vertical;
  float spacing = 0;
  engine::RectOffset padding;
  bool loop = false;
  engine::Vector2 size{300, 250};
  bool scrollbar = false;
  std::string cellIdentifier = "cell";
};

class ScrollRectTest : public engine::testing::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    RegisterTestCell();
    canvas = MakeCanvas("Canvas");
    eventSystem = MakeEventSystem();
  }

  // A cell prefab (a template): a rect with a TestCell of that identifier.
  static TestCell* MakePrefab(const std::string& identifier = "cell") {
    engine::GameObject* go = engine::GameObject::CreateTemplate("CellPrefab " + identifier);
    go->AddComponent<engine::RectTransform>()->setSizeDelta({100, 40});
    auto* cell = go->AddComponent<TestCell>();
    cell->cellIdentifier = identifier;
    return cell;
  }

  // The list's object: a rect at screen (100, 100), an image, the scroll rect and the list (its
  // settings are in place before its set-up runs).
  RecycledScrollRect* MakeList(const ListOptions& o = {}, engine::Transform* parent = nullptr) {
    engine::RectTransform* rt = Rect("List", parent ? parent : canvas->transform());
    Place(rt, {100, 100}, o.size);
    rt->gameObject()->AddComponent<engine::Image>();
    scroll = rt->gameObject()->AddComponent<engine::ScrollRect>();
    if (o.scrollbar) {
      engine::RectTransform* bar = Rect("Bar", rt, {20, o.size.y});
      auto* sb = bar->gameObject()->AddComponent<engine::Scrollbar>();
      if (o.direction == RecycledScrollRect::ScrollDirection::Horizontal)
        scroll->setHorizontalScrollbar(sb);
      else
        scroll->setVerticalScrollbar(sb);
      scrollbar = sb;
    }
    auto made = std::make_unique<RecycledScrollRect>();
    made->direction = o.direction;
    made->spacing = o.spacing;
    made->padding = o.padding;
    made->loop = o.loop;
    list = static_cast<RecycledScrollRect*>(rt->gameObject()->AddComponent(std::move(made)));
    prefab = MakePrefab(o.cellIdentifier);
    source.prefab = prefab;
    return list;
  }

  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) engine::Engine::Step(kDt);
  }

  // The cell indices of the shown cells, in list order.
  std::vector<int> ShownIndices() const {
    std::vector<int> out;
    for (int i = 0; i < list->ShownCells().size; ++i) out.push_back(list->ShownCells()[i]->cellIndex);
    return out;
  }
  std::vector<int> ShownDataIndices() const {
    std::vector<int> out;
    for (int i = 0; i < list->ShownCells().size; ++i) out.push_back(list->ShownCells()[i]->dataIndex);
    return out;
  }
  // Distance of a rect's leading edge (top, or left for horizontal lists) from the content's
  // leading edge, as the layout placed it.
  float LeadFromContent(engine::RectTransform* r) const {
    engine::Vector3 c[4], e[4];
    list->Content()->GetWorldCorners(c);
    r->GetWorldCorners(e);
    return list->direction == RecycledScrollRect::ScrollDirection::Horizontal ? e[0].x - c[0].x : c[1].y - e[1].y;
  }
  static engine::RectTransform* RectOf(RecycledCell* cell) {
    return static_cast<engine::RectTransform*>(cell->transform());
  }
  float PadderLength(engine::LayoutElement* padder) const {
    return list->direction == RecycledScrollRect::ScrollDirection::Horizontal ? padder->minWidth() : padder->minHeight();
  }

  engine::Canvas* canvas = nullptr;
  engine::EventSystem* eventSystem = nullptr;
  engine::ScrollRect* scroll = nullptr;
  engine::Scrollbar* scrollbar = nullptr;
  RecycledScrollRect* list = nullptr;
  TestCell* prefab = nullptr;
  TableSource source;
};

}  // namespace shell::testing
