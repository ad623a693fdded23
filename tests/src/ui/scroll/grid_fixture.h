#pragma once
// Shared helpers of the grid view tests, on the scroll view fixture (screen, canvas, event system,
// the 300 x 400 scroll view, drags, error capture): the scroll view carrying a RecycledGridView,
// cell templates made in code, a C++ item callback that records its calls, and the check that no
// item object is in two places at once.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "src/ui/scroll/recycled_grid_view.h"
#include "tests/src/ui/scroll/scroll_view_fixture.h"

namespace shell::testing {

constexpr float kGridDt = kDt;

// Every item object the view knows is in exactly one place, in the state that place needs: shown
// items active, each group a gap-free chain of its row (or column) at the cells' positions and the
// groups one run of indexes; recycled-this-pass items active, pooled items inactive; and every
// pool-made item under the content is known to the view (none is lost).
inline void ExpectEveryGridObjectOnce(const RecycledGridView& view, const std::string& where = "") {
  SCOPED_TRACE(where);
  ItemPlaces<RecycledGridItem> places;
  const bool rows = IsFixedColumns(view.FixedKind);
  int previousGroup = 0;
  bool firstGroup = true;
  for (const RecycledGridItemGroup* g : view.ShownGroups()) {
    if (!firstGroup) {
      EXPECT_EQ(g->GroupIndex(), previousGroup + 1) << "shown groups are not one run";
    }
    previousGroup = g->GroupIndex();
    firstGroup = false;
    int count = 0;
    const RecycledGridItem* prev = nullptr;
    for (const RecycledGridItem* item = g->First(); item; item = item->Next.get()) {
      places.Note(item, "shown in group " + std::to_string(g->GroupIndex()));
      ++count;
      EXPECT_EQ(item->place(), RecycledGridItem::Place::Shown);
      EXPECT_TRUE(item->gameObject()->activeSelf()) << "shown item " << item->ItemIndex << " is inactive";
      EXPECT_EQ(item->Prev.get(), prev) << "broken back link at item " << item->ItemIndex;
      EXPECT_EQ(rows ? item->Row : item->Column, g->GroupIndex());
      if (prev) {
        EXPECT_EQ(rows ? item->Column : item->Row, (rows ? prev->Column : prev->Row) + 1) << "gap in a group";
      }
      EXPECT_EQ(item->ItemIndex, view.GetItemIndex(item->Row, item->Column));
      const engine::Vector2 at = view.GetCellPosition(item->Row, item->Column);
      auto* rt = const_cast<RecycledGridItem*>(item)->RectTransform();
      EXPECT_EQ(rt->anchoredPosition(), at) << "item " << item->ItemIndex << " is not at its cell";
      prev = item;
      if (count > 100000) break;
    }
    EXPECT_EQ(g->Last(), prev);
    EXPECT_EQ(g->Count(), count);
  }
  places.NotePoolsAndCheckContent(view);
}

// The shown items as (index) lists in group order.
inline std::vector<int> ShownIndexes(const RecycledGridView& view) {
  std::vector<int> out;
  for (const RecycledGridItemGroup* g : view.ShownGroups())
    for (const RecycledGridItem* item = g->First(); item; item = item->Next.get()) out.push_back(item->ItemIndex);
  return out;
}

class GridTest : public ScrollViewTest {
 public:
  void SetUp() override {
    ScrollViewTest::SetUp();
    RecycledGridItemPool::SerialCounter = 0;
  }

  // A cell template of that size, anchored at its centre (the view moves anchors and pivot).
  static engine::GameObject* Template(const std::string& name, engine::Vector2 size = {100, 100}) {
    engine::GameObject* go = engine::GameObject::CreateTemplate(name);
    auto* rt = go->AddComponent<engine::RectTransform>();
    rt->setAnchorMin({0.5f, 0.5f});
    rt->setAnchorMax({0.5f, 0.5f});
    rt->setSizeDelta(size);
    return go;
  }

  static std::shared_ptr<GridPrefabEntry> Entry(engine::GameObject* prefab, int prewarm = 0) {
    auto e = std::make_shared<GridPrefabEntry>();
    e->Prefab = prefab;
    e->PrewarmCount = prewarm;
    return e;
  }

  // The scroll view carrying the grid view; both axes on. Cells of 100 x 100 ("Cell"), fixed count
  // 3 unless the caller changes it before InitGrid.
  RecycledGridView* MakeView(GridArrangement arrangement = GridArrangement::TopLeftToBottomRight,
                             std::vector<std::shared_ptr<GridPrefabEntry>> entries = {}) {
    engine::RectTransform* rt = MakeScrollView("Grid");
    view = rt->gameObject()->AddComponent<RecycledGridView>();
    view->Arrangement = arrangement;
    view->FixedCount = 3;
    if (entries.empty()) entries.push_back(Entry(Template("Cell")));
    view->PrefabEntries = std::move(entries);
    return view;
  }

  // The default callback: items of the first entry's prefab for every index the `exists` test
  // accepts (all by default); each call is recorded as (index, row, column).
  RecycledGridView::ItemCallback Callback() {
    return [this](RecycledGridView* v, int index, int row, int column) -> RecycledGridItem* {
      calls.push_back({index, row, column});
      if (exists && !exists(index)) return nullptr;
      return v->NewItemFromPool(v->PrefabEntries.front()->Prefab->name());
    };
  }

  void Init(int count, const GridViewParams* params = nullptr, const GridViewItemConfig* config = nullptr) {
    view->InitGrid(count, Callback(), params, config);
  }

  int CreatedObjects() const {
    int n = 0;
    for (const auto& p : view->Pools()) n += p->CreatedCount();
    return n;
  }
  int ShownCount() const { return static_cast<int>(ShownIndexes(*view).size()); }

  struct Call {
    int index, row, column;
    bool operator==(const Call& o) const { return index == o.index && row == o.row && column == o.column; }
  };

  RecycledGridView* view = nullptr;
  std::vector<Call> calls;
  std::function<bool(int)> exists;
};

inline std::ostream& operator<<(std::ostream& os, const GridTest::Call& c) {
  return os << "(" << c.index << ": " << c.row << "," << c.column << ")";
}

}  // namespace shell::testing
