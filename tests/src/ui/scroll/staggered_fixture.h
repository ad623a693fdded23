#pragma once
// Shared helpers of the staggered grid view tests, on top of the list view fixture (screen,
// canvas, event system, the 300 x 400 scroll view, drags, error capture): the scroll view
// carrying a StaggeredGridView, item templates of a fixed cross size, an item callback that sizes
// each item by a length table and records its calls, and the checks that no item object is in
// two places at once and that every lane covers the viewport.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "src/ui/scroll/staggered_grid_view.h"
#include "tests/src/ui/scroll/list_fixture.h"

namespace shell::testing {

// Every item object the view knows is in exactly one place, in the state that place needs: shown
// items active, in their lane's order with consecutive indexes in the lane that match the lane's
// assignments; recycled-this-pass items active; pooled items inactive; and every pool-made item
// under the content is known to the view.
inline void ExpectEachStaggeredObjectOnce(const StaggeredGridView& view, const std::string& where = "") {
  SCOPED_TRACE(where);
  ItemPlaces<StaggeredGridItem> places;
  for (const auto& lane : view.ColumnGroups()) {
    const std::string place = "shown in lane " + std::to_string(lane->GroupIndex());
    int previous = -1;
    for (const auto& ref : lane->ShownItems()) {
      const StaggeredGridItem* item = ref.get();
      places.Note(item, place);
      if (!item) continue;
      EXPECT_EQ(item->place(), ItemPlace::Shown);
      EXPECT_TRUE(item->gameObject()->activeSelf()) << "shown item " << item->ItemIndex << " is inactive";
      if (previous >= 0) {
        EXPECT_EQ(item->IndexInGroup, previous + 1) << place << ": the run is broken";
      }
      previous = item->IndexInGroup;
      ASSERT_LT(item->IndexInGroup, lane->AssignedCount());
      EXPECT_EQ(lane->AssignedIndices()[static_cast<size_t>(item->IndexInGroup)], item->ItemIndex);
    }
  }
  places.NotePoolsAndCheckContent(view);
}

class StaggeredTest : public ListTest {
 public:
  static constexpr float kCross = 80;

  void SetUp() override {
    ListTest::SetUp();
    StaggeredItemPool::SerialCounter = 0;
  }

  // A fresh world for the next case of a table (the callback's settings are kept).
  void Restart() {
    TearDown();
    SetUp();
    grid = nullptr;
    gridRect = nullptr;
    errors.clear();
    requested.clear();
  }

  // An item template kCross wide (tall for a horizontal view) at the lane's offset; its length
  // along the scroll axis is set by the callback.
  static engine::GameObject* Cell(const std::string& name, bool vertical = true) {
    engine::GameObject* go = engine::GameObject::CreateTemplate(name);
    auto* rt = go->AddComponent<engine::RectTransform>();
    if (vertical) {
      rt->setAnchorMin({0, 0.5f});
      rt->setAnchorMax({0, 0.5f});
      rt->setPivot({0, 0.5f});
    } else {
      rt->setAnchorMin({0.5f, 1});
      rt->setAnchorMax({0.5f, 1});
      rt->setPivot({0.5f, 1});
    }
    rt->setSizeDelta({kCross, kCross});
    return go;
  }

  static StaggeredPrefabEntry Entry(engine::GameObject* prefab, float padding = 0, int prewarm = 0) {
    StaggeredPrefabEntry e;
    e.Prefab = prefab;
    e.Padding = padding;
    e.PrewarmCount = prewarm;
    return e;
  }

  static std::shared_ptr<StaggeredLayoutParams> Params(int columns, float paddingStart = 10, float paddingEnd = 10) {
    auto p = std::make_shared<StaggeredLayoutParams>();
    p->ColumnCount = columns;
    p->ItemCrossSize = kCross;
    p->PaddingStart = paddingStart;
    p->PaddingEnd = paddingEnd;
    return p;
  }

  // The scroll view carrying the staggered grid view; an item template kCross wide ("Cell") unless
  // entries are given.
  StaggeredGridView* MakeGrid(ListArrangement arrangement = ListArrangement::TopToBottom,
                              std::vector<StaggeredPrefabEntry> entries = {}) {
    engine::RectTransform* rt = MakeScrollView("Grid");
    gridRect = rt;
    const bool vertical = IsVerticalArrangement(arrangement);
    AnchorContentAcross(vertical);
    grid = rt->gameObject()->AddComponent<StaggeredGridView>();
    grid->Arrangement = arrangement;
    if (entries.empty()) entries.push_back(Entry(Cell("Cell", vertical)));
    grid->PrefabEntries = std::move(entries);
    return grid;
  }

  // Items of the first entry's prefab, `lengthOf(index)` long (100 by default), for every index
  // the `exists` test accepts.
  StaggeredGridView::ItemCallback Callback() {
    return [this](StaggeredGridView* v, int index) -> StaggeredGridItem* {
      requested.push_back(index);
      if (exists && !exists(index)) return nullptr;
      StaggeredGridItem* item = v->NewItemByPrefab(v->PrefabEntries.front().Prefab->name());
      if (!item) return nullptr;
      const float length = lengthOf ? lengthOf(index) : 100.0f;
      item->RectTransform()->SetSizeWithCurrentAnchors(
          v->IsVertical() ? engine::RectTransform::Axis::Vertical : engine::RectTransform::Axis::Horizontal, length);
      return item;
    };
  }

  void Init(int count, int columns = 3, ListArrangement arrangement = ListArrangement::TopToBottom) {
    if (!grid) MakeGrid(arrangement);
    params = Params(columns);
    grid->Initialize(count, params, Callback());
  }

  // The lane of each assigned item, by item index.
  std::vector<int> LaneOfItems() const {
    std::vector<int> out;
    for (const auto& p : grid->Placements()) out.push_back(p.GroupIndex);
    return out;
  }

  // Distance of the item's front edge from the content's front edge.
  float Start(StaggeredGridItem* item) const {
    engine::Vector2 p = item->RectTransform()->anchoredPosition();
    switch (grid->Arrangement) {
      case ListArrangement::TopToBottom: return -p.y;
      case ListArrangement::BottomToTop: return p.y;
      case ListArrangement::LeftToRight: return p.x;
      case ListArrangement::RightToLeft: return -p.x;
    }
    return 0;
  }

  // The content's scrolled distance (distance of the viewport's front edge from the content's).
  float Scrolled() const {
    engine::Vector2 p = content->anchoredPosition();
    switch (grid->Arrangement) {
      case ListArrangement::TopToBottom: return p.y;
      case ListArrangement::BottomToTop: return -p.y;
      case ListArrangement::LeftToRight: return -p.x;
      case ListArrangement::RightToLeft: return p.x;
    }
    return 0;
  }

  void SetScrolled(float d) {
    engine::Vector2 p = content->anchoredPosition();
    switch (grid->Arrangement) {
      case ListArrangement::TopToBottom: p.y = d; break;
      case ListArrangement::BottomToTop: p.y = -d; break;
      case ListArrangement::LeftToRight: p.x = -d; break;
      case ListArrangement::RightToLeft: p.x = d; break;
    }
    content->setAnchoredPosition(p);
  }

  // Scrolls 100 at a time, a frame each, down to `to`; the lowest item index the lanes then show.
  int ScrollDownToLowestShown(float to) {
    for (float y = 100; y <= to; y += 100) {
      SetScrolled(y);
      Step();
    }
    int lowest = 1 << 30;
    for (const auto& lane : grid->ColumnGroups())
      for (const auto& ref : lane->ShownItems())
        if (ref.get()) lowest = std::min(lowest, ref->ItemIndex);
    return lowest;
  }

  // Every lane shows an unbroken run over the part of the viewport that the content covers, or
  // has shown all of its items up to the end of the list.
  void ExpectLanesCoverViewport(const std::string& where = "") {
    SCOPED_TRACE(where);
    const float from = std::max(Scrolled(), 0.0f);
    const float to = std::min(Scrolled() + grid->ViewLength(), grid->GetContentLength());
    const bool allAssigned = grid->AssignedItemCount() == grid->ItemCount();
    for (const auto& lane : grid->ColumnGroups()) {
      SCOPED_TRACE("lane " + std::to_string(lane->GroupIndex()));
      const auto& shown = lane->ShownItems();
      if (shown.empty()) {
        EXPECT_TRUE(allAssigned && lane->GetContentLength() <= from) << "nothing shown in [" << from << ", " << to << "]";
        continue;
      }
      StaggeredGridItem* first = shown.front().get();
      StaggeredGridItem* last = shown.back().get();
      EXPECT_LE(Start(first), from + 0.01f) << "a gap before the first shown item " << first->ItemIndex;
      const bool laneEnds = allAssigned && last->IndexInGroup + 1 == lane->AssignedCount();
      if (!laneEnds) {
        EXPECT_GE(Start(last) + last->ItemSize(), to - 0.01f) << "a gap after item " << last->ItemIndex;
      }
    }
  }

  // After a frame a view must survive: the lanes cover the viewport, every object is in one
  // place only, and nothing was logged as an error.
  void ExpectViewSound() {
    ExpectLanesCoverViewport();
    ExpectEachStaggeredObjectOnce(*grid);
    EXPECT_TRUE(errors.empty());
  }

  int CreatedObjects() const {
    int n = 0;
    for (const auto& p : grid->Pools()) n += p->CreatedCount();
    return n;
  }

  int ShownCount() const {
    int n = 0;
    for (const auto& lane : grid->ColumnGroups()) n += static_cast<int>(lane->ShownItems().size());
    return n;
  }

  engine::RectTransform* gridRect = nullptr;
  StaggeredGridView* grid = nullptr;
  std::shared_ptr<StaggeredLayoutParams> params;
  std::function<float(int)> lengthOf;
};

}  // namespace shell::testing
